// The file-replacing seams on POSIX: rename replaces its target in one step.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files.h"

// rename replaces an existing target in one step; on failure the temporary stays for the caller to
// remove.
bool ReplaceFileWith(const std::string& from, const std::string& to) {
    return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

std::vector<FolderFile> ListFolderFiles(const std::string& folder) {
    std::vector<FolderFile> files;
    // Entry names are appended to the folder as given, so "" becomes "./" and any other folder
    // must end in a separator.
    std::string native = folder.empty() ? "./" : NativePath(folder);
    DIR* dir = opendir(native.c_str());
    if (!dir) {
        return files;
    }
    time_t now = time(nullptr);
    while (dirent* entry = readdir(dir)) {
        struct stat st;
        // S_ISREG keeps only plain files, dropping ".", ".." and subfolders.
        if (stat((native + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            files.push_back({entry->d_name, difftime(now, st.st_mtime)});
        }
    }
    closedir(dir);
    return files;
}

bool OpenRefusedForAMoment() {
    return false;
}

unsigned long CurrentProcessId() {
    return (unsigned long)getpid();
}

// Signal 0 only probes. Ids of 0 or beyond pid_t's positive range are refused, since kill would
// read them as process groups.
bool IsProcessRunning(unsigned long id) {
    // A process of another user answers EPERM: it is there.
    return id > 0 && id <= 0x7fffffffUL && (kill((pid_t)id, 0) == 0 || errno == EPERM);
}
