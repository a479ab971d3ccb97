// The file-replacing seams on Windows.
#include <windows.h>

#include "core/files.h"

namespace {

std::wstring Wide(const std::string& text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n : 1, L'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
    }
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

}  // namespace

bool ReplaceFileWith(const std::string& from, const std::string& to) {
    std::wstring source = Wide(from), target = Wide(to);
    // A reader of the target (another copy of the game) holds it open without
    // sharing its deletion for the moment of its read: the move waits that out.
    ULONGLONG giveUp = GetTickCount64() + FileHeldRetryMs;
    for (;;) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            return true;
        }
        DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || GetTickCount64() >= giveUp) {
            return false;
        }
        // A read-only target refuses for good, not for a moment.
        DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            return false;
        }
        Sleep(2);
    }
}

std::vector<FolderFile> ListFolderFiles(const std::string& folder) {
    std::vector<FolderFile> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return files;
    }
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER nowTicks = {{now.dwLowDateTime, now.dwHighDateTime}};
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            continue;
        }
        ULARGE_INTEGER written = {{found.ftLastWriteTime.dwLowDateTime, found.ftLastWriteTime.dwHighDateTime}};
        // File times count 100 ns ticks.
        double age = ((double)nowTicks.QuadPart - (double)written.QuadPart) / 1e7;
        files.push_back({found.cFileName, age});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

bool OpenRefusedForAMoment() {
    // The C runtime keeps the system's error code of its last failed open.
    return _doserrno == ERROR_SHARING_VIOLATION;
}

unsigned long CurrentProcessId() {
    return GetCurrentProcessId();
}

bool IsProcessRunning(unsigned long id) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, (DWORD)id);
    if (!process) {
        // A process of another user cannot be opened, but it is there.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}
