// Checks the Windows bodies of the core library: threads, critical sections,
// clocks, system information, the symbol engine, folders and backslash paths,
// error reports, and the shipped stats tables. Prints "CHECK name OK|FAIL"
// lines; exit 0 when all pass.
#include <algorithm>

#include "core/clock.h"
#include "core/error.h"
#include "core/files.h"
#include "core/lock.h"
#include "core/strings.h"
#include "core/sysinfo.h"
#include "core/thread.h"
#include "game/stats.h"
#include "tests/common/seeded_content.h"
#include "tests/win32/test_window.h"

static void Poll(CThread* thread, void* argument) {
    volatile LONG* rounds = (volatile LONG*)argument;
    while (!thread->StopRequested()) {
        InterlockedIncrement(rounds);
        Sleep(1);
    }
}

static void Slow(CThread*, void* argument) {
    Sleep(120);
    *(volatile LONG*)argument = 1;
}

struct Shared {
    CCriticalSection section;
    int counter = 0;
};

static void Count(CThread*, void* argument) {
    Shared* shared = (Shared*)argument;
    for (int i = 0; i < 20000; i++) {
        CAutoLock outer(&shared->section);
        CAutoLock inner(&shared->section);
        shared->counter++;
    }
}

static DWORD WINAPI TryFromOtherThread(LPVOID argument) {
    CCriticalSection* section = (CCriticalSection*)argument;
    if (section->TryEnter()) {
        section->Leave();
        return 1;
    }
    return 0;
}

// "core_check.exe share <copy>", two copies at once: two games writing one
// cache, each reading it back between its writes. Neither ever finds it
// missing or cut short, and no temporary is left.
static int ShareCache(int copy) {
    const std::string folder = "gen\\core_share\\", path = folder + "cache.bin";
    CreateDirectoryPath(folder);
    FILE* ready = OpenFile(folder + "ready" + std::to_string(copy), "w");
    if (ready)
        fclose(ready);
    // Both copies at work before either begins.
    const std::string other = folder + "ready" + std::to_string(1 - copy);
    for (int i = 0; i < 6000 && GetFileAttributesA(other.c_str()) == INVALID_FILE_ATTRIBUTES; i++)
        Sleep(10);
    const int rounds = 300;
    int landed = 0, missing = 0, cut = 0;
    unsigned long missError = 0;
    for (int r = 0; r < rounds; r++) {
        const unsigned seed = unsigned(copy * rounds + r);
        std::string bytes = SeededContent(1000 + seed * 7919u % 30000u, seed);
        landed += WriteFileReplacing(path, bytes.data(), bytes.size(), true);
        _doserrno = 0;
        std::string read = ReadWholeFile(true, path);
        if (read.empty()) {
            missing++;
            missError = _doserrno;
        } else if (!IsWholeSeededContent(read))
            cut++;
    }
    Check("cache_shared", missing == 0 && cut == 0 && landed * 2 >= rounds,
          "landed " + std::to_string(landed) + " of " + std::to_string(rounds) + ", missing " +
              std::to_string(missing) + " (system error " + std::to_string(missError) + "), cut " +
              std::to_string(cut));
    return FinishChecks();
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "share")
        return ShareCache(atoi(argv[2]) == 1 ? 1 : 0);
    volatile LONG rounds = 0;
    CThread* poller = new CThread(Poll, "poller", (void*)&rounds);
    poller->SetPriority(ThreadPriorityAboveNormal);
    while (rounds < 3) {
        Sleep(1);
    }
    poller->Suspend();
    LONG frozen = rounds;
    Sleep(30);
    bool suspended = rounds == frozen;
    poller->Resume();
    delete poller;   // stops and joins the polling thread
    Check("thread_suspend", suspended);

    volatile LONG done = 0;
    DWORD t0 = TimeGetTime();
    delete new CThread(Slow, "slow", (void*)&done);
    Check("thread_wait", done == 1 && TimeGetTime() - t0 >= 100);

    Shared shared;
    {
        CThread a(Count, "a", &shared);
        CThread b(Count, "b", &shared);
    }
    Check("lock_exclusive", shared.counter == 40000);
    shared.section.Enter();
    bool reentered = shared.section.TryEnter();
    HANDLE other = CreateThread(NULL, 0, TryFromOtherThread, &shared.section, 0, NULL);
    WaitForSingleObject(other, INFINITE);
    DWORD otherGotIt = 1;
    GetExitCodeThread(other, &otherGotIt);
    CloseHandle(other);
    shared.section.Leave();
    shared.section.Leave();
    Check("lock_reentrant", reentered && otherGotIt == 0);

    long long c0 = QueryCounter();
    Sleep(20);
    long long c1 = QueryCounter();
    Check("clock", CounterFrequency() > 0 && c1 > c0);

    Check("windows_version", GetWindowsVersion() != 0);
    CpuInfo cpu;
    Check("cpu_info", GetCpuInfo(cpu) && strlen(cpu.vendor) == 12);
    SetLastError(ERROR_ACCESS_DENIED);
    std::string text = GetLastErrorText();
    Check("last_error_text", !text.empty() && text.back() != '.' && text.back() != '\n', "[" + text + "]");
    SymbolEngineInit();
    SymbolEngineCleanup();

    CreateDirectoryPath("gen\\core_check\\a\\b\\");
    DWORD attributes = GetFileAttributesA("gen\\core_check\\a\\b");
    Check("folders", attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    RemoveDirectoryA("gen\\core_check\\a\\b");
    RemoveDirectoryA("gen\\core_check\\a");
    RemoveDirectoryA("gen\\core_check");

    int reports = ErrorReportCount();
    ReportError("Error", "core_check()-test report");
    std::string log = ReadWholeFile(false, "_error.txt");
    Check("error_file",
          ErrorReportCount() == reports + 1 && log.find("Error: core_check()-test report\n") != std::string::npos);

    // Past the cap, a file's faults are counted on one line that grows in
    // place, in a text-mode file, with the reports after it kept whole.
    for (int i = 1; i <= MaxReportsPerFile + 12; i++) {
        ReportErrorOnce("data\\cap.txt", "Error", "core_check()-cap.txt line " + IntToString(i));
        if (i == MaxReportsPerFile + 1)
            ReportError("Error", "core_check()-after the count");
    }
    log = ReadWholeFile(false, "_error.txt");
    std::string bytes = ReadWholeFile(true, "_error.txt");
    size_t lineEnds = 0;
    for (size_t i = 0; i < bytes.size(); i++)
        lineEnds += bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r';
    Check("error_count_line",
          log.find("line 20\nError: data\\cap.txt: 12 more faults not listed\nError: core_check()-after the "
                   "count\n") != std::string::npos &&
              log.find("line 21") == std::string::npos && lineEnds == (size_t)std::count(log.begin(), log.end(), '\n'),
          log);

    // A cache is replaced in one step. Windows refuses to replace a file a
    // reader holds open: the write fails and the old cache stays whole. A
    // temporary a killed writer left (of an ended process, or of this one's
    // number) is gone at the first write in its folder.
    CreateDirectoryPath("gen\\core_check\\");
    const std::string cache = "gen\\core_check\\x.col";
    const std::string ended = cache + ".2147483632-1.tmp", own = cache + "." + std::to_string(CurrentProcessId()) + "-999999.tmp";
    for (const std::string& left : {ended, own}) {
        FILE* f = OpenFile(left, "w");
        if (f)
            fclose(f);
    }
    bool written = WriteFileReplacing(cache, "old\n");
    FILE* reader = OpenFile(cache, "rb");
    bool whileRead = WriteFileReplacing(cache, "newer\n");
    std::string kept = ReadWholeFile(false, cache);
    if (reader)
        fclose(reader);
    bool replaced = WriteFileReplacing(cache, "new\n");
    std::vector<std::string> names;
    for (const FolderFile& f : ListFolderFiles("gen\\core_check\\"))
        names.push_back(f.name);
    Check("cache_replaced", written && reader && !whileRead && kept == "old\n" && replaced &&
                                ReadWholeFile(false, cache) == "new\n" && names == std::vector<std::string>{"x.col"} &&
                                IsProcessRunning(CurrentProcessId()),
          "replaced while read: " + std::string(whileRead ? "yes" : "no") + ", then: " + (replaced ? "yes" : "no") +
              ", files: " + std::to_string(names.size()));
    DeleteFileA(cache.c_str());
    RemoveDirectoryA("gen\\core_check");

    std::string message;
    Check("stats", LoadStatsTables(message), message);
    return FinishChecks();
}
