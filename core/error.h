#ifndef CORE_ERROR_H
#define CORE_ERROR_H

#include <string>

// Every failure is reported as ReportError("Error", "Class::Operation()-what failed")
// and the caller then acts on the result. Each report is appended as one line to
// "_error.txt" in the working folder, the file the start-up message box points at.
// The file holds this start's reports only; a start without one leaves none.
void ReportError(const std::string& title, const std::string& message);

// A fault of a file (compared without regard to case): each distinct fault
// (title and message) is reported once a start, so a fault that many loads
// meet, such as an image that many models name or a cache that every shot
// would write again, is one line, while a second fault of the same file gets
// its own. Past MaxReportsPerFile faults of one file, a single line, kept up
// to date in place, says how many more the file has ("Error: <file>: N more
// faults not listed"), so a file of random bytes cannot flood the report.
void ReportErrorOnce(const std::string& file, const std::string& title, const std::string& message);
const int MaxReportsPerFile = 20;

// Start-up's first step: removes the report file an earlier start left,
// unless this start has already reported (a static object may have).
void BeginErrorReports();

// Test seams: the number of reports so far and the last one ("title: message");
// the lines that say how many more faults a file has are not reports.
int ErrorReportCount();
std::string LastErrorReport();
// Test seam: forgets the faults reported so far, as a new start would.
void ForgetReportedFaults();
// Test seam: the file the reports go to (a fresh one is started at the next report).
void SetErrorReportFile(const std::string& path);

// A log-file object. The five instances hold no file; "_error.txt" is written by
// ReportError itself.
class CLogFile {
public:
    explicit CLogFile(const char* fileName);
    virtual ~CLogFile();

    const std::string& FileName() const { return fileName; }

private:
    std::string fileName;
};

extern CLogFile g_meshStatsLog;   // "_meshStats.txt"
extern CLogFile g_shadersLog;     // "_shaders.txt"
extern CLogFile g_errorLog;       // "_error.txt"
extern CLogFile g_statLog;        // "_stat.txt"
extern CLogFile g_collisionLog;   // "_collision.txt"

#endif
