#include "core/error.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/files.h"
#include "core/strings.h"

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
    // The lines from the first count line on, and where each begins: a count
    // line that grows moves the lines after it.
    struct Line {
        long at;
        std::string text;
    };
    std::vector<Line> tail;
};

// The faults of one file reported this start.
struct FileFaults {
    std::unordered_set<std::string> seen;   // its distinct faults
    int countLine = -1;                     // index in the tail of the line counting those past the cap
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

void WriteLine(FILE* file, const std::string& line) {
    fwrite(line.data(), 1, line.size(), file);
    fputc('\n', file);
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
    WriteLine(r.file, line);
    // Whatever ends the program, the lines so far are in the file.
    fflush(r.file);
    if (r.tail.empty() && !startsTail) {
        return -1;
    }
    r.tail.push_back({at, line});
    return (int)r.tail.size() - 1;
#endif
}

// Puts a text at least as long in a tail line's place; the lines after it
// move down when it is longer.
void RewriteLine(int index, const std::string& line) {
    ReportFile& r = Reports();
    r.tail[index].text = line;
    if (!r.file || fseek(r.file, r.tail[index].at, SEEK_SET) != 0) {
        return;
    }
    for (size_t i = (size_t)index; i < r.tail.size(); i++) {
        long at = ftell(r.file);
        if (i > (size_t)index && at == r.tail[i].at) {
            break;   // the rest is where it was
        }
        r.tail[i].at = at;
        WriteLine(r.file, r.tail[i].text);
    }
    fflush(r.file);
}

void Report(const std::string& line) {
    ++reportCount;
    LastReport() = line;
    AppendLine(OneLine(line), false);
}

}  // namespace

void ReportError(const std::string& title, const std::string& message) {
    std::lock_guard<std::mutex> guard(ReportMutex());
    Report(title + ": " + message);
}

void ReportErrorOnce(const std::string& file, const std::string& title, const std::string& message) {
    const std::string line = title + ": " + message;
    std::lock_guard<std::mutex> guard(ReportMutex());
    FileFaults& faults = FaultsByFile()[ToLowerCase(file)];
    if (!faults.seen.insert(line).second)
        return;
    const int more = (int)faults.seen.size() - MaxReportsPerFile;
    if (more <= 0) {
        Report(line);
        return;
    }
    // The count only grows, so its line never gets shorter in place.
    std::string count = OneLine("Error: " + file + ": " + std::to_string(more) +
                                (more == 1 ? " more fault" : " more faults") + " not listed");
    if (faults.countLine >= 0) {
        RewriteLine(faults.countLine, count);
    } else {
        faults.countLine = AppendLine(count, true);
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
    // The count lines were in the file left; a count goes on in a new line.
    for (auto& file : FaultsByFile()) {
        file.second.countLine = -1;
    }
}
