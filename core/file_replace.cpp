// Files the game rewrites (its caches, the settings) are replaced whole.
// Each write goes to a temporary of its own in the file's folder, named after
// the process and the write, and is then moved over the file in one step, so
// writers in several threads or copies of the game never share a temporary,
// and a reader, or a start after a kill, finds the old file or the new one.
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "core/files.h"
#include "core/strings.h"

namespace {

std::mutex& WriterMutex() {
    static std::mutex m;
    return m;
}
// The temporaries this process is writing, by name (the write's number
// makes it unique whatever the folder is called), and the folders it has
// swept.
std::set<std::string>& WritesUnderWay() {
    static std::set<std::string>& s = *new std::set<std::string>;
    return s;
}
std::set<std::string>& SweptFolders() {
    static std::set<std::string>& s = *new std::set<std::string>;
    return s;
}
std::atomic<unsigned long> writeCount{0};

std::string TemporaryPath(const std::string& path, unsigned long write) {
    return path + "." + std::to_string(CurrentProcessId()) + "-" + std::to_string(write) + ".tmp";
}

bool IsTemporaryName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// The writer's process of a name "<file>.<process>-<write>.tmp"; false for
// any other name.
bool TemporaryWriter(const std::string& name, unsigned long& process) {
    size_t end = name.size() - 4;
    size_t dot = name.rfind('.', end - 1);
    if (dot == std::string::npos) {
        return false;
    }
    std::string tag = name.substr(dot + 1, end - dot - 1);
    size_t dash = tag.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 10 || dash + 1 == tag.size()) {
        return false;
    }
    for (size_t i = 0; i < tag.size(); i++) {
        if (i != dash && !std::isdigit((unsigned char)tag[i])) {
            return false;
        }
    }
    process = std::strtoul(tag.substr(0, dash).c_str(), nullptr, 10);
    return true;
}

// A temporary no write will move into place any more: one of this process
// that none of its writes holds (a killed writer's process number can come
// round again), one whose process has ended, and one nobody has written to
// for long. A name without a writer is an older build's, left by age alone.
bool IsLeftOver(const FolderFile& file) {
    unsigned long process = 0;
    bool named = TemporaryWriter(file.name, process);
    if (named && process == CurrentProcessId()) {
        return WritesUnderWay().count(file.name) == 0;
    }
    if (file.age > StaleTemporarySeconds) {
        return true;
    }
    return named && !IsProcessRunning(process);
}

// Holding the writers' lock, so no write of this process starts meanwhile.
void RemoveLeftOverTemporaries(const std::string& folder) {
    for (const FolderFile& file : ListFolderFiles(folder)) {
        if (IsTemporaryName(file.name) && IsLeftOver(file)) {
            std::remove(NativePath(folder + file.name).c_str());
        }
    }
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const void* bytes, size_t size, bool binary) {
    if (path.empty()) {
        return false;
    }
    std::string temp = TemporaryPath(path, ++writeCount);
    std::string folder = GetDirectoryPart(path), name = temp.substr(folder.size());
    {
        std::lock_guard<std::mutex> guard(WriterMutex());
        if (SweptFolders().insert(ToLowerCase(folder)).second) {
            RemoveLeftOverTemporaries(folder);
        }
        WritesUnderWay().insert(name);
    }
    // The old file stays as it is until the new one is whole.
    FILE* f = OpenFile(temp, binary ? "wb" : "w");
    bool ok = f != nullptr;
    if (f) {
        ok = fwrite(bytes, 1, size, f) == size;
        ok = fclose(f) == 0 && ok;
    }
    ok = ok && ReplaceFileWith(temp, path);
    if (!ok) {
        std::remove(NativePath(temp).c_str());
    }
    std::lock_guard<std::mutex> guard(WriterMutex());
    WritesUnderWay().erase(name);
    return ok;
}

std::string NextTemporaryPath(const std::string& path) {
    return TemporaryPath(path, writeCount + 1);
}
