#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "core/files.h"
#include "tests/common/seeded_content.h"

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* f = OpenFile(path, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST(Files, BackslashPathsOpen) {
    EXPECT_EQ(NativePath("data\\stats\\x.txt"), "data/stats/x.txt");
    FILE* f = OpenFile("data\\stats\\soldiers.txt", "rb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    std::ifstream in;
    EXPECT_TRUE(OpenInputFile(in, "data\\stats\\weapons.txt"));
    std::ifstream missing;
    EXPECT_FALSE(OpenInputFile(missing, "data\\stats\\nothing.txt"));
}

TEST(Files, WholeFileKeepsEveryByte) {
    // Longer than one 2048-byte piece, with zero bytes and a short last piece.
    std::string bytes(5000, 'a');
    bytes[10] = '\0';
    bytes[3000] = '\0';
    bytes[4999] = 'z';
    WriteBytes("coreutil_whole.bin", bytes);
    EXPECT_EQ(ReadWholeFile(true, "coreutil_whole.bin"), bytes);
    EXPECT_EQ(GetFileLength("coreutil_whole.bin"), 5000);
    remove("coreutil_whole.bin");

    WriteBytes("coreutil_whole.txt", "line1\r\nline2\n");
    EXPECT_EQ(ReadWholeFile(false, "coreutil_whole.txt"), "line1\nline2\n");
    remove("coreutil_whole.txt");

    EXPECT_EQ(ReadWholeFile(true, "coreutil_missing.bin"), "");
    EXPECT_EQ(GetFileLength("coreutil_missing.bin"), 0);
}

TEST(Files, LineListStopsAtEmptyLine) {
    WriteBytes("coreutil_list.txt", "a\r\nb\n\nc\n");
    std::vector<std::string> lines = {"kept"};
    EXPECT_TRUE(ReadLineList("coreutil_list.txt", lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "a", "b"}));
    remove("coreutil_list.txt");
    EXPECT_FALSE(ReadLineList("coreutil_missing.txt", lines));
}

TEST(Files, CreateDirectoryPathMakesEveryPrefix) {
    CreateDirectoryPath("coreutil_gen\\data\\collision\\");
    EXPECT_TRUE(IsFolder("coreutil_gen"));
    EXPECT_TRUE(IsFolder("coreutil_gen\\data"));
    EXPECT_TRUE(IsFolder("coreutil_gen\\data\\collision"));
    // The part after the last backslash is a file name, not a folder.
    CreateDirectoryPath("coreutil_gen\\file.txt");
    EXPECT_FALSE(IsFolder("coreutil_gen\\file.txt"));
    // Paths far beyond MAX_PATH are taken whole.
    std::string deep = "coreutil_gen\\";
    for (int i = 0; i < 30; i++) deep += "folder_number_" + std::to_string(i) + "\\";
    ASSERT_GT(deep.size(), 300u);
    CreateDirectoryPath(deep);
    EXPECT_TRUE(IsFolder(deep.substr(0, deep.size() - 1)));
    EXPECT_EQ(system("rm -rf coreutil_gen"), 0);
}

namespace {

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const FolderFile& f : ListFolderFiles(folder))
        names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(NativePath(path).c_str(), &st) == 0;
}

}  // namespace

// The old file stays whole until the new one is: a write that fails at any
// step returns false and leaves the old file and no temporary.
TEST(Files, AFailedReplaceKeepsTheOldFile) {
    const std::string folder = "coreutil_replace\\", path = folder + "cache.bin";
    CreateDirectoryPath(folder);
    ASSERT_TRUE(WriteFileReplacing(path, "old cache, longer than the new\n"));
    ASSERT_TRUE(WriteFileReplacing(path, "new\n"));
    EXPECT_EQ(ReadWholeFile(true, path), "new\n");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"cache.bin"});

    // The disk fills up under the write.
    std::string temp = NextTemporaryPath(path);
    ASSERT_EQ(symlink("/dev/full", NativePath(temp).c_str()), 0);
    EXPECT_FALSE(WriteFileReplacing(path, std::string(100000, 'x')));
    EXPECT_FALSE(Exists(temp));
    // The temporary cannot be made.
    temp = NextTemporaryPath(path);
    ASSERT_TRUE(MakeDirectory(temp));
    EXPECT_FALSE(WriteFileReplacing(path, "newer\n"));
    EXPECT_FALSE(Exists(temp));
    EXPECT_EQ(ReadWholeFile(true, path), "new\n");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"cache.bin"});

    // The move fails: the target is a folder that is not empty.
    ASSERT_TRUE(MakeDirectory(folder + "held.bin"));
    ASSERT_TRUE(WriteFileReplacing(folder + "held.bin\\inside", "x"));
    EXPECT_FALSE(WriteFileReplacing(folder + "held.bin", "x"));
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"cache.bin"});
    EXPECT_EQ(system("rm -rf coreutil_replace"), 0);
}

// Temporaries that no write will move into place any more go at this
// process's first write in their folder; those a running writer may still
// move, and every other file, stay.
TEST(Files, LeftOverTemporariesGoAtTheFirstWrite) {
    const std::string folder = "coreutil_left\\";
    CreateDirectoryPath(folder);
    const std::string own = std::to_string(CurrentProcessId()), parent = std::to_string(getppid());
    ASSERT_TRUE(IsProcessRunning(getppid()));
    ASSERT_FALSE(IsProcessRunning(0x7ffffff0));
    const struct {
        std::string name;
        bool old, stays;
    } files[] = {
        {"a.col." + own + "-9999999.tmp", false, false},     // a killed writer whose number we have now
        {"a.col.2147483632-1.tmp", false, false},            // a writer that has ended
        {"a.col." + parent + "-1.tmp", false, true},         // a writer at work
        {"b.col." + parent + "-2.tmp", true, false},         // ... that has not written for long
        {"a.col.tmp", false, true},                          // an older build's, new
        {"b.col.tmp", true, false},                          // ... and old
        {"a.col", true, true},
        {"notes.txt", true, true},
    };
    for (const auto& f : files) {
        WriteBytes(folder + f.name, "x");
        if (f.old) {
            struct timeval then[2] = {{time(nullptr) - (time_t)StaleTemporarySeconds - 60, 0}, {0, 0}};
            then[1] = then[0];
            ASSERT_EQ(utimes(NativePath(folder + f.name).c_str(), then), 0);
        }
    }
    ASSERT_TRUE(WriteFileReplacing(folder + "c.col", "c"));
    std::vector<std::string> expected = {"c.col"};
    for (const auto& f : files)
        if (f.stays)
            expected.push_back(f.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(folder), expected);

    // This process's own write under way stays, whichever way its folder is
    // spelt: the folder spelt another way is looked through again while the
    // write's temporary is there.
    std::atomic<bool> landed{false}, written{false};
    std::thread writer([&] {
        std::string big(64 << 20, 'b');
        landed = WriteFileReplacing(folder + "big.bin", big.data(), big.size(), true);
        written = true;
    });
    auto temporaryThere = [&] {
        for (const std::string& name : FolderNames(folder))
            if (name.compare(0, 8, "big.bin.") == 0)
                return true;
        return false;
    };
    while (!written && !temporaryThere())
        std::this_thread::yield();
    ASSERT_TRUE(WriteFileReplacing("coreutil_left/d.col", "d"));
    writer.join();
    EXPECT_TRUE(landed);
    EXPECT_EQ(GetFileLength(folder + "big.bin"), 64 << 20);
    EXPECT_EQ(system("rm -rf coreutil_left"), 0);
}

// Writers in several threads and a reader on one file: the reader always
// finds a whole file of one of the writes, every write lands, and no
// temporary is left. Each content is 1 to 60 kB, led by its length and seed.
TEST(Files, WritersAndAReaderShareOneFile) {
    const std::string folder = "coreutil_shared\\", path = folder + "cache.bin";
    CreateDirectoryPath(folder);
    auto content = [](unsigned seed) { return SeededContent(1000 + seed * 7919u % 60000u, seed); };
    ASSERT_TRUE(WriteFileReplacing(path, content(0)));
    const int writers = 4, rounds = 150;
    std::atomic<int> writing{writers}, failed{0};
    int reads = 0, missing = 0, cut = 0;
    std::thread reader([&] {
        do {
            std::string bytes = ReadWholeFile(true, path);
            if (bytes.empty())
                missing++;
            else if (!IsWholeSeededContent(bytes))
                cut++;
            reads++;
        } while (writing > 0);
    });
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; w++) {
        threads.emplace_back([&, w] {
            for (int r = 1; r <= rounds; r++) {
                std::string bytes = content(unsigned(w * rounds + r));
                failed += !WriteFileReplacing(path, bytes.data(), bytes.size(), true);
            }
            writing--;
        });
    }
    for (std::thread& t : threads)
        t.join();
    reader.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(missing, 0) << "of " << reads << " reads";
    EXPECT_EQ(cut, 0) << "of " << reads << " reads";
    EXPECT_TRUE(IsWholeSeededContent(ReadWholeFile(true, path)));
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"cache.bin"});
    EXPECT_EQ(system("rm -rf coreutil_shared"), 0);
}
