// The error report file: one line a report, this start's reports only, each
// fault of a file once, and a bounded number of lines for any one file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/files.h"
#include "core/random.h"

namespace {

class ErrorFile : public ::testing::Test {
protected:
    void TearDown() override {
        SetErrorReportFile("_error.txt");
        std::remove(name.c_str());
    }
    void Use(const std::string& file) {
        name = file;
        std::remove(name.c_str());
        SetErrorReportFile(name);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines(1);
        for (char c : ReadWholeFile(true, name))
            if (c == '\n')
                lines.emplace_back();
            else
                lines.back() += c;
        EXPECT_EQ(lines.back(), "") << "the file ends inside a line";
        lines.pop_back();
        return lines;
    }
    std::string name;
};

TEST_F(ErrorFile, ReportsAppendOneLineEach) {
    Use("coreerr_lines.txt");
    int before = ErrorReportCount();
    ReportError("Error", "Test::Op()-first\nline");
    ReportError("Error", "Test::Op()-second");
    EXPECT_EQ(ErrorReportCount(), before + 2);
    EXPECT_EQ(LastErrorReport(), "Error: Test::Op()-second");
    EXPECT_EQ(ReadWholeFile(true, name), "Error: Test::Op()-first line\nError: Test::Op()-second\n");
}

// The file of an earlier start goes at start-up, so a start with no fault
// leaves none; once this start has reported, its file stays.
TEST_F(ErrorFile, AStartKeepsOnlyItsOwnReports) {
    Use("coreerr_start.txt");
    ASSERT_TRUE(WriteFileReplacing(name, "Error: mended long ago\n"));
    BeginErrorReports();
    EXPECT_EQ(GetFileLength(name), 0);
    EXPECT_EQ(OpenFile(name, "r"), nullptr);
    ReportError("Error", "Test::Op()-this start");
    BeginErrorReports();
    EXPECT_EQ(Lines(), std::vector<std::string>{"Error: Test::Op()-this start"});
}

// Each distinct fault of a file is one line, however often it is met; the
// file is compared without regard to case. Reports not tied to a file are
// written every time.
TEST_F(ErrorFile, EachFaultOfAFileOnce) {
    Use("coreerr_faults.txt");
    int before = ErrorReportCount();
    for (int load = 0; load < 3; load++) {
        ReportErrorOnce("data\\Faults.txt", "Error", "Load()-data\\Faults.txt line 3: no number");
        ReportErrorOnce("DATA\\faults.txt", "Error", "Load()-data\\Faults.txt line 9: no name");
        ReportErrorOnce("data\\other.txt", "Error", "Load()-data\\Faults.txt line 3: no number");
        ReportError("Error", "Frame()-plain");
    }
    EXPECT_EQ(ErrorReportCount(), before + 6);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Error: Load()-data\\Faults.txt line 3: no number",
                           "Error: Load()-data\\Faults.txt line 9: no name",
                           "Error: Load()-data\\Faults.txt line 3: no number",
                           "Error: Frame()-plain",
                           "Error: Frame()-plain",
                           "Error: Frame()-plain",
                       }));
}

// A file of random bytes, every line a fault of its own: its first faults
// are listed, then one line counts the rest, rewritten in place as they come
// while other reports go on below it. Faults met again are not counted again.
TEST_F(ErrorFile, AFileOfRandomBytesHasBoundedLines) {
    Use("coreerr_random.txt");
    GameSrand(47);
    std::vector<std::string> faults;
    for (int i = 0; i < 1000; i++) {
        std::string bytes;
        for (int n = 0; n < 12; n++)
            bytes += (char)(GameRand() & 0xFF);   // line breaks, zero bytes and Ctrl-Z among them
        faults.push_back("Read()-noise.bin line " + std::to_string(i + 1) + ": no keyword \"" + bytes + "\"");
    }
    int before = ErrorReportCount();
    std::vector<std::string> expected;
    for (int load = 0; load < 2; load++) {
        for (int i = 0; i < 1000; i++) {
            ReportErrorOnce("noise.bin", "Error", faults[i]);
            if (i == 30 || i == 99 || i == 998) {
                ReportErrorOnce("other.bin", "Error", "Read()-other.bin line " + std::to_string(i));
                ReportError("Error", "Frame()-plain " + std::to_string(i));
            }
        }
    }
    EXPECT_EQ(ErrorReportCount(), before + MaxReportsPerFile + 9);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), size_t(MaxReportsPerFile + 1 + 3 + 6));
    int listed = 0;
    for (int i = 0; i < MaxReportsPerFile; i++) {
        std::string line = "Error: " + faults[i];
        for (char& c : line)
            if ((unsigned char)c < 32 && c != '\t')
                c = ' ';
        listed += lines[i] == line;
    }
    EXPECT_EQ(listed, MaxReportsPerFile);
    EXPECT_EQ(lines[MaxReportsPerFile], "Error: noise.bin: 980 more faults not listed");
    EXPECT_EQ(lines[MaxReportsPerFile + 1], "Error: Read()-other.bin line 30");
    EXPECT_EQ(lines[MaxReportsPerFile + 2], "Error: Frame()-plain 30");
    EXPECT_EQ(lines.back(), "Error: Frame()-plain 998");
}

}  // namespace
