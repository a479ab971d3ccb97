#include "core/error.h"

#include <cctype>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/files.h"

// Constructed in this order at start-up, all in this one file.
CLogFile g_meshStatsLog("_meshStats.txt");
CLogFile g_shadersLog("_shaders.txt");
CLogFile g_errorLog("_error.txt");
CLogFile g_statLog("_stat.txt");
CLogFile g_collisionLog("_collision.txt");

CLogFile::CLogFile(const char* name) : fileName(name) {
}

CLogFile::~CLogFile() {
}

namespace {

// Function-local so that reports from static initialisers find it constructed.
std::mutex& ReportMutex() {
    static std::mutex m;
    return m;
}

// The report file. It is begun afresh by the first report of a start and
// stays open, so the line that counts a file's further faults can be
// rewritten in place as the count grows.
struct ReportFile {
    std::string path = "_error.txt";
    FILE* file = nullptr;
    int generation = 0;   // one more for every file begun by SetErrorReportFile
    // The lines from the first count line on, and where each begins: a count
    // that grows rewrites its line and every line after it.
    std::vector<std::string> tail;
    std::vector<long> tailAt;
};

// The faults of one file reported this start.
struct FileFaults {
    std::unordered_set<std::string> seen;   // its distinct faults
    int more = 0;                      // those past MaxReportsPerFile
    int countLine = -1;                // index in the tail of the line counting them
    int countGeneration = -1;          // the report file that line is in
};

// Never destroyed: a report may come as the program's statics go.
ReportFile& Reports() {
    static ReportFile& r = *new ReportFile;
    return r;
}
std::unordered_map<std::string, FileFaults>& FaultsByFile() {
    static std::unordered_map<std::string, FileFaults>& m = *new std::unordered_map<std::string, FileFaults>;
    return m;
}
std::string& LastReport() {
    static std::string& last = *new std::string;
    return last;
}
int reportCount = 0;

// Messages are one line each; a line break inside one would split the
// entry, and a message may quote the bytes of a damaged file, whose zero or
// Ctrl-Z would end the file for a text reader. Control bytes become blanks.
std::string OneLine(std::string line) {
    for (char& c : line) {
        if ((unsigned char)c < 32 && c != '\t') {
            c = ' ';
        }
    }
    return line;
}

// Appends a line to the report file; returns its index in the tail when it
// is kept there (a count line starts the tail), else -1. Fuzzing reports
// thousands of faults a second; those stay in memory.
int AppendLine(const std::string& line, bool startsTail) {
#ifdef VEXMOOR_FUZZING
    (void)line;
    (void)startsTail;
    return -1;
#else
    ReportFile& r = Reports();
    if (!r.file) {
        r.file = OpenFile(r.path, "w+");
        if (!r.file) {
            return -1;
        }
    }
    fseek(r.file, 0, SEEK_END);
    long at = ftell(r.file);
    fwrite(line.data(), 1, line.size(), r.file);
    fputc('\n', r.file);
    // Whatever ends the program, the lines so far are in the file.
    fflush(r.file);
    if (r.tail.empty() && !startsTail) {
        return -1;
    }
    r.tail.push_back(line);
    r.tailAt.push_back(at);
    return (int)r.tail.size() - 1;
#endif
}

// Puts a longer text in a tail line's place; the lines after it move down.
void RewriteLine(int index, const std::string& line) {
    ReportFile& r = Reports();
    r.tail[index] = line;
    if (!r.file || fseek(r.file, r.tailAt[index], SEEK_SET) != 0) {
        return;
    }
    for (size_t i = (size_t)index; i < r.tail.size(); i++) {
        r.tailAt[i] = ftell(r.file);
        fwrite(r.tail[i].data(), 1, r.tail[i].size(), r.file);
        fputc('\n', r.file);
    }
    fflush(r.file);
}

void Report(const std::string& title, const std::string& message) {
    std::string line = title + ": " + message;
    ++reportCount;
    LastReport() = line;
    AppendLine(OneLine(line), false);
}

}  // namespace

void ReportError(const std::string& title, const std::string& message) {
    std::lock_guard<std::mutex> guard(ReportMutex());
    Report(title, message);
}

void ReportErrorOnce(const std::string& file, const std::string& title, const std::string& message) {
    std::string folded = file;
    for (char& c : folded)
        c = (char)std::tolower((unsigned char)c);
    std::lock_guard<std::mutex> guard(ReportMutex());
    FileFaults& faults = FaultsByFile()[folded];
    if (!faults.seen.insert(title + ": " + message).second)
        return;
    if ((int)faults.seen.size() <= MaxReportsPerFile) {
        Report(title, message);
        return;
    }
    // The count only grows, so its line never gets shorter in place.
    faults.more++;
    std::string line = OneLine("Error: " + file + ": " + std::to_string(faults.more) +
                               (faults.more == 1 ? " more fault" : " more faults") + " not listed");
    ReportFile& r = Reports();
    if (faults.countLine >= 0 && faults.countGeneration == r.generation) {
        RewriteLine(faults.countLine, line);
    } else {
        faults.countLine = AppendLine(line, true);
        faults.countGeneration = r.generation;
    }
}

void BeginErrorReports() {
    std::lock_guard<std::mutex> guard(ReportMutex());
    if (!Reports().file) {
        std::remove(NativePath(Reports().path).c_str());
    }
}

void ForgetReportedFaults() {
    std::lock_guard<std::mutex> guard(ReportMutex());
    FaultsByFile().clear();
}

int ErrorReportCount() {
    std::lock_guard<std::mutex> guard(ReportMutex());
    return reportCount;
}

std::string LastErrorReport() {
    std::lock_guard<std::mutex> guard(ReportMutex());
    return LastReport();
}

void SetErrorReportFile(const std::string& path) {
    std::lock_guard<std::mutex> guard(ReportMutex());
    ReportFile& r = Reports();
    if (r.file) {
        fclose(r.file);
        r.file = nullptr;
    }
    r.path = path;
    r.tail.clear();
    r.tailAt.clear();
    r.generation++;
}
