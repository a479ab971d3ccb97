#ifndef CORE_FILES_H
#define CORE_FILES_H

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The one place files are opened. Paths are written as the game writes them, with
// backslashes ("data\\stats\\soldiers.txt"); the native build maps them to '/',
// Windows takes them as they are.
std::string NativePath(const std::string& path);
FILE* OpenFile(const std::string& path, const char* mode);
bool OpenInputFile(std::ifstream& in, const std::string& path, bool binary = false);
bool OpenOutputFile(std::ofstream& out, const std::string& path, bool binary = false,
                    bool append = false);

// The whole file, read with "rb" or "rt"; empty when it cannot be opened.
std::string ReadWholeFile(bool binary, const std::string& path);

// Appends the file's lines up to the first empty line or the end of the file;
// false when the file cannot be opened.
bool ReadLineList(const std::string& path, std::vector<std::string>& out);

// Writes a temporary file of this write's own beside path ("<path>.<process>-
// <write>.tmp") and then puts it in path's place in one step: a reader meets
// the old file or the new one, whole, never none. False when a step fails;
// the old file is then kept and the temporary removed. Temporaries left in
// the folder by a writer that was killed are removed at this process's first
// write there. Text mode unless binary.
bool WriteFileReplacing(const std::string& path, const void* bytes, size_t size, bool binary);
inline bool WriteFileReplacing(const std::string& path, const std::string& text) {
    return WriteFileReplacing(path, text.data(), text.size(), false);
}
// Test seam: the temporary the next write will use for path.
std::string NextTemporaryPath(const std::string& path);
// A temporary of a writer that has not been seen for this long is left over
// whoever wrote it (a killed writer whose process number is in use again).
const double StaleTemporarySeconds = 600;

// Creates every folder of the path that ends before a backslash, shortest first;
// the part after the last backslash is not created.
void CreateDirectoryPath(const std::string& path);

// Length of the file in bytes; 0 when it cannot be opened.
long GetFileLength(const std::string& path);

// Platform seams (core/win32, core/native).
// Creates one folder; true when it was made.
bool MakeDirectory(const std::string& path);
// Moves the file over the target, replacing it in one step; false on failure.
bool ReplaceFileWith(const std::string& from, const std::string& to);
// The plain files of a folder ("" for the working folder, else ending in a
// separator) and how many seconds ago each was last written.
struct FolderFile {
    std::string name;
    double age;
};
std::vector<FolderFile> ListFolderFiles(const std::string& folder);
unsigned long CurrentProcessId();
bool IsProcessRunning(unsigned long id);
// Whether the open that just failed was refused only while another process
// replaces the file (Windows' sharing violation); never so natively.
bool OpenRefusedForAMoment();
// How long an open or a replace refused so is tried again. A busy machine can
// keep the other process off the processor for far longer than its moment.
const int FileHeldRetryMs = 2000;

#endif
