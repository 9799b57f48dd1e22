/*
 * Checks the file services against real files in a temporary folder: bounded reads, atomic
 * replacement, renaming without overwriting, case-blind lookup and CR LF text. Many tests install
 * a step hook, which is called with the step and the path before that step takes effect; returning
 * 0 lets the step run and an errno value makes it fail. The hook thus serves both to record the
 * order of steps and to inject failures. Afterwards the tests compare file contents and the
 * folder's listing, so a leftover temporary shows up as an extra entry. Read functions return the
 * error code itself, while the replacing and renaming ones return -1 and set errno.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/files.h"
#include "tests/support/isolation.h"

using namespace platform;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {
std::size_t EntryCount(const std::string& dir) {
    std::size_t n = 0;
    // The cast to void keeps the otherwise unused loop variable from causing a warning.
    for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++n;
    return n;
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    // Directory iteration has no defined order, so the names are sorted to let tests compare them
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

using testsupport::FileStepName;

// The file services' tests set fault hooks; the fixture takes them away again.
using FilesTest = testsupport::IsolatedTest;
}  // namespace

TEST_F(FilesTest, ReadsTakeOnlyRegularFilesAndNoMoreThanTheirFormatsSize) {
    const std::string big = dir_.File("big.dat");
    WriteFileBytes(big, std::string(100000, 'b'));
    WriteFileBytes(dir_.File("exact.dat"), "12345");
    ASSERT_EQ(::mkdir(dir_.File("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir_.File("fifo").c_str(), 0644), 0);
    // The link leads to an endless device, so a reader that trusted the name and read up to its
    // limit would still get bytes; the table expects EINVAL.
    ASSERT_EQ(::symlink("/dev/zero", dir_.File("zero").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = dir_.File("sock");
    // The strict comparison leaves room for the terminating null, which comes from the
    // zero-initialised address.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    int reads = 0;
    SetFileStepHook([&](FileStep step, const std::string&) {
        // The comparison adds 1 for a read step and 0 for any other; the returned 0 lets every
        // step go ahead.
        reads += step == FileStep::Read;
        return 0;
    });
    struct Case {
        const char* name;
        std::size_t max;
        int prefixError;
        // This is the size expected from the prefix read, and also from the whole read when that
        // one succeeds.
        std::size_t prefixSize;
        int wholeError;
    } cases[] = {
        {"missing", 10, ENOENT, 0, ENOENT},
        {"folder", 10, EISDIR, 0, EISDIR},
        {"fifo", 10, EINVAL, 0, EINVAL},  // refused at once, not waited on
        {"zero", 10, EINVAL, 0, EINVAL},  // a device is never read
        {"sock", 10, ENXIO, 0, ENXIO},    // a socket cannot even be opened
        {"exact.dat", 5, 0, 5, 0},
        {"exact.dat", 4, 0, 4, EFBIG},
        {"big.dat", 4004, 0, 4004, EFBIG},
        {"big.dat", 100000, 0, 100000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " max " + std::to_string(c.max));
        // The old content must be gone after a failed read too, since the expected size is then 0
        // and not the 5 of "stale".
        std::string out = "stale";
        EXPECT_EQ(ReadFilePrefix(dir_.File(c.name), c.max, out), c.prefixError);
        EXPECT_EQ(out.size(), c.prefixSize);
        out = "stale";
        EXPECT_EQ(ReadFileWhole(dir_.File(c.name), out, c.max), c.wholeError);
        // The whole read is all or nothing: "exact.dat" with a limit of 4 gives a 4-byte prefix,
        // but EFBIG and an empty string here. A limit equal to the size, 5 for the same file, is
        // still accepted.
        EXPECT_EQ(out.size(), c.wholeError == 0 ? c.prefixSize : 0u);
    }
    // The bounded read of the long file stopped after its first block.
    reads = 0;
    std::string out;
    ASSERT_EQ(ReadFilePrefix(big, 4004, out), 0);
    // One read step is enough for 4004 of the 100000 bytes, so the cost follows the limit and not
    // the length of the file.
    EXPECT_EQ(reads, 1);
    ::close(sock);

    // EINVAL gets a text of its own because the reads use it for FIFOs and devices; EACCES keeps
    // the system's wording.
    EXPECT_EQ(FileErrorText(EINVAL), "not a regular file");
    EXPECT_EQ(FileErrorText(EACCES), "Permission denied");
}

TEST_F(FilesTest, AReadErrorIsReportedAsSuch) {
    WriteFileBytes(dir_.File("a.dat"), "abc");
    // Opening succeeds and only the read step fails, which separates a read error from a missing
    // file.
    SetFileStepHook([](FileStep step, const std::string&) { return step == FileStep::Read ? EIO : 0; });
    std::string out;
    EXPECT_EQ(ReadFilePrefix(dir_.File("a.dat"), 10, out), EIO);
    EXPECT_EQ(out, "");
    // This variant reports failure as a plain false, without the error code.
    EXPECT_FALSE(ReadWholeFile(dir_.File("a.dat"), out));
}

// The order is what makes the replacement survive a crash: renaming before the contents are
// flushed could leave the name pointing at incomplete data, and without the folder's flush the
// rename itself might be lost.
TEST_F(FilesTest, TheReplaceFlushesTheNewFileBeforeTheRenameAndTheFolderAfterIt) {
    const std::string f = dir_.File("kessit.dat");
    WriteFileBytes(f, "old");
    std::vector<std::string> steps;
    std::vector<std::vector<std::string>> seen;  // the folder as each step begins
    SetFileStepHook([&](FileStep step, const std::string& path) {
        EXPECT_EQ(path, f);
        steps.push_back(FileStepName(step));
        // The listing is taken before the step acts, so a change made by Link is first visible at
        // Close, and the effect of Rename at SyncFolder.
        seen.push_back(Entries(dir_.path()));
        return 0;
    });
    ASSERT_EQ(WriteWholeFile(f, "new"), 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"CreateTemp", "Write", "Sync", "Link", "Close", "Rename",
                                               "SyncFolder"}));
    // Until its contents are on disk the new file has no name to leave behind.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == "Close" || steps[i] == "Rename") {
            ASSERT_EQ(seen[i].size(), 2u) << steps[i];
            EXPECT_EQ(seen[i][0], "kessit.dat");
            // The 14 characters are the 10 of "kessit.dat" and the 4 of ".tmp"; the rest of the
            // name varies and is not compared.
            EXPECT_EQ(seen[i][1].substr(0, 14), "kessit.dat.tmp");
        } else {
            EXPECT_EQ(seen[i], (std::vector<std::string>{"kessit.dat"})) << steps[i];
        }
    }
    EXPECT_EQ(ReadFileBytes(f), "new");
    EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"kessit.dat"}));
}

TEST_F(FilesTest, AFailureAtAnyStepOfTheReplaceIsReportedAndLeavesTheOldFile) {
    const std::string f = dir_.File("kesgrp.dat");
    for (FileStep failAt : {FileStep::CreateTemp, FileStep::Write, FileStep::Sync, FileStep::Link, FileStep::Close,
                            FileStep::Rename, FileStep::SyncFolder}) {
        SCOPED_TRACE(FileStepName(failAt));
        // Each pass starts from the old contents again, so that what is found afterwards comes
        // from this pass alone.
        WriteFileBytes(f, "old");
        SetFileStepHook([failAt](FileStep step, const std::string&) { return step == failAt ? EIO : 0; });
        // Cleared first, so that the EIO found below must have been set by this call.
        errno = 0;
        EXPECT_EQ(WriteWholeFile(f, "new"), -1);
        EXPECT_EQ(errno, EIO);
        // Only a failed flush of the folder comes after the rename.
        EXPECT_EQ(ReadFileBytes(f), failAt == FileStep::SyncFolder ? "new" : "old");
        // For Close and Rename the temporary already has a name when the failure strikes, so the
        // error path has to delete it.
        EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"kesgrp.dat"}));
    }
}

// A file system may refuse to create a file without a name. EOPNOTSUPP at CreateTemp is therefore
// not a failure but the signal to fall back to a temporary that has a name from the start.
TEST_F(FilesTest, WithoutUnnamedFilesTheReplaceUsesANamedTemporary) {
    const std::string f = dir_.File("kesgrp.dat");
    WriteFileBytes(f, "old");
    std::vector<std::string> steps;
    std::vector<std::size_t> entries;
    SetFileStepHook([&](FileStep step, const std::string&) {
        steps.push_back(FileStepName(step));
        entries.push_back(EntryCount(dir_.path()));
        // Only the attempt at an unnamed file is refused; the fallback does not report a second
        // CreateTemp step.
        return step == FileStep::CreateTemp ? EOPNOTSUPP : 0;
    });
    ASSERT_EQ(WriteWholeFile(f, "new"), 0);
    // There is no Link step, because the temporary already has its name.
    EXPECT_EQ(steps, (std::vector<std::string>{"CreateTemp", "Write", "Sync", "Close", "Rename", "SyncFolder"}));
    // One entry before creation, two while the temporary stands beside the old file, and one again
    // once the rename has merged them.
    EXPECT_EQ(entries, (std::vector<std::size_t>{1, 2, 2, 2, 2, 1}));
    EXPECT_EQ(ReadFileBytes(f), "new");
    EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"kesgrp.dat"}));

    // A failure removes the named temporary too.
    SetFileStepHook([](FileStep step, const std::string&) {
        // The first error forces the named temporary, the second then stops the save while that
        // file is visible in the folder.
        return step == FileStep::CreateTemp ? EOPNOTSUPP : step == FileStep::Sync ? ENOSPC : 0;
    });
    EXPECT_EQ(WriteWholeFile(f, "newer"), -1);
    EXPECT_EQ(ReadFileBytes(f), "new");
    EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"kesgrp.dat"}));
}

// A stale temporary is recognised by its name alone: something before ".tmp", then exactly six
// letters or digits. It must also be a regular file, so files a user may have named similarly are
// kept.
TEST_F(FilesTest, StaleTemporariesOfSavesAreRemoved) {
    for (const char* name : {"kessit.dat.tmpAb3dE9", "A_site.dat.tmp000000"}) WriteFileBytes(dir_.File(name), "x");
    // Each of these misses one condition: no ".tmp" at all, nothing before it, five characters
    // after it, a sixth that is no letter or digit, and the wrong case.
    for (const char* name : {"kessit.dat", ".tmpABCDEF", "x.tmpABCDE", "x.tmpABCDE!", "x.TMPABCDEF"})
        WriteFileBytes(dir_.File(name), "keep");
    // The link's name fits the pattern, yet it stays because it is not a regular file.
    ASSERT_EQ(::symlink("kessit.dat", dir_.File("link.tmpABCDEF").c_str()), 0);
    std::vector<std::string> removed = RemoveStaleTemporaries(dir_.path());
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"A_site.dat.tmp000000", "kessit.dat.tmpAb3dE9"}));
    EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{".tmpABCDEF", "kessit.dat", "link.tmpABCDEF",
                                                              "x.TMPABCDEF", "x.tmpABCDE", "x.tmpABCDE!"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(RemoveStaleTemporaries(dir_.File("none")).empty());
}

TEST(Files, WholeFileRewriteReplacesAndKeepsTheMode) {
    TempDir d;
    const std::string f = d.File("kesgrp.dat");
    ASSERT_EQ(WriteWholeFile(f, "first", 0600), 0);
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
    // The length is passed because the text contains a null byte, at which a plain literal would
    // end. No mode is given here, so the 0640 set just before must be carried over to the new
    // file.
    ASSERT_EQ(WriteWholeFile(f, std::string("se\0cond", 7)), 0);
    EXPECT_EQ(ReadFileBytes(f), std::string("se\0cond", 7));
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntryCount(d.path()), 1u);  // no temporary file left behind
}

TEST(Files, FailedRewriteReportsAndLeavesNothing) {
    TempDir d;
    // The temporary belongs in the target's own folder, so a missing folder fails the save.
    EXPECT_EQ(WriteWholeFile(d.File("missing/x.dat"), "x"), -1);
    // A target that is a folder cannot be replaced: the old contents stay, no temporary remains.
    std::filesystem::create_directory(d.File("sub"));
    WriteFileBytes(d.File("sub/keep"), "k");
    EXPECT_EQ(WriteWholeFile(d.File("sub"), "x"), -1);
    EXPECT_EQ(ReadFileBytes(d.File("sub/keep")), "k");
    EXPECT_EQ(EntryCount(d.path()), 1u);
}

TEST(Files, RenameNeverReplacesAnExistingTarget) {
    TempDir d;
    WriteFileBytes(d.File("a"), "A");
    WriteFileBytes(d.File("b"), "B");
    errno = 0;
    // A plain rename() would silently replace "b"; here the call must fail and leave both files as
    // they were.
    EXPECT_EQ(RenameNoReplace(d.File("a"), d.File("b")), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFileBytes(d.File("a")), "A");
    EXPECT_EQ(ReadFileBytes(d.File("b")), "B");

    EXPECT_EQ(RenameNoReplace(d.File("a"), d.File("c")), 0);
    EXPECT_EQ(ReadFileBytes(d.File("c")), "A");
    EXPECT_FALSE(std::filesystem::exists(d.File("a")));
}

// A rename cannot cross file systems, so the move has to become a copy followed by deleting the
// source. The rule against replacing a target holds on this path as well.
TEST(Files, RenameAcrossFileSystemsCopiesThenDeletes) {
    TempDir d;
    const std::string other = "/dev/shm";
    struct stat a {}, b {};
    // The test needs two different devices; with the same one, the ordinary rename would be tested
    // again.
    if (::stat(d.path().c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to rename across";
    // The process id keeps test runs going on at the same time from sharing this file, which lies
    // outside the temporary folder.
    const std::string src = other + "/sorvik-rename-test-" + std::to_string(::getpid());
    WriteFileBytes(src, "payload");
    EXPECT_EQ(RenameNoReplace(src, d.File("moved")), 0);
    EXPECT_EQ(ReadFileBytes(d.File("moved")), "payload");
    EXPECT_FALSE(std::filesystem::exists(src));

    WriteFileBytes(src, "second");
    EXPECT_EQ(RenameNoReplace(src, d.File("moved")), -1);  // target exists
    EXPECT_EQ(ReadFileBytes(d.File("moved")), "payload");
    // The temporary folder's clean-up does not reach this file, so it is removed by hand.
    std::filesystem::remove(src);
}

TEST(Files, CompanionsAreFoundWithoutRegardToCase) {
    TempDir d;
    WriteFileBytes(d.File("260305120000.kp"), "");
    WriteFileBytes(d.File("2603.DAT"), "");
    // The result carries the spelling found on disk, not the one asked for, so it can be opened on
    // a file system that distinguishes case.
    EXPECT_EQ(FindFileNoCase(d.path(), "260305120000.KP"), d.File("260305120000.kp"));
    EXPECT_EQ(FindFileNoCase(d.path(), "2603.dat"), d.File("2603.DAT"));
    EXPECT_EQ(FindFileNoCase(d.path(), "2603.DAT"), d.File("2603.DAT"));
    EXPECT_FALSE(FindFileNoCase(d.path(), "2604.DAT").has_value());
    EXPECT_FALSE(FindFileNoCase(d.File("nope"), "x").has_value());
}

TEST(Files, PathsAndTextLines) {
    EXPECT_EQ(ToForwardSlashes("C:\\data\\site\\2603.DAT"), "C:/data/site/2603.DAT");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    // An absolute second part replaces the first instead of being appended.
    EXPECT_EQ(JoinPath("/a", "/abs"), "/abs");

    // A line end closes a line and does not open another, so "a\r\nb\r\n" gives two lines, while
    // an empty line in the middle is kept. A CR is dropped only at the end of a line, even where
    // no LF follows.
    struct Case { std::string text; std::vector<std::string> lines; } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nEND\r\n", {"a", "", "END"}},
        {"x\r", {"x"}},
        {"a\rb\n", {"a\rb"}},  // a CR inside a line is data
    };
    for (const auto& c : cases) EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text;

    TempDir d;
    ASSERT_EQ(WriteTextLines(d.File("t.txt"), {"one", "", "two"}), 0);
    // Every line written ends in CR LF, the last one and the empty one included.
    EXPECT_EQ(ReadFileBytes(d.File("t.txt")), "one\r\n\r\ntwo\r\n");
    std::vector<std::string> back;
    ASSERT_TRUE(ReadTextLines(d.File("t.txt"), back));
    EXPECT_EQ(back, (std::vector<std::string>{"one", "", "two"}));
    EXPECT_FALSE(ReadTextLines(d.File("none.txt"), back));
}
