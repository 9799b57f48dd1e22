#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "platform/files.h"
#include "tests/support/fakes.h"

using namespace platform;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {
std::size_t EntryCount(const std::string& dir) {
    std::size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++n;
    return n;
}
}  // namespace

TEST(Files, WholeFileRewriteReplacesAndKeepsTheMode) {
    TempDir d;
    const std::string f = d.File("kesgrp.dat");
    ASSERT_EQ(WriteWholeFile(f, "first", 0600), 0);
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
    ASSERT_EQ(WriteWholeFile(f, std::string("se\0cond", 7)), 0);
    EXPECT_EQ(ReadFileBytes(f), std::string("se\0cond", 7));
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntryCount(d.path()), 1u);  // no temporary file left behind
}

TEST(Files, FailedRewriteReportsAndLeavesNothing) {
    TempDir d;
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
    EXPECT_EQ(RenameNoReplace(d.File("a"), d.File("b")), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFileBytes(d.File("a")), "A");
    EXPECT_EQ(ReadFileBytes(d.File("b")), "B");

    EXPECT_EQ(RenameNoReplace(d.File("a"), d.File("c")), 0);
    EXPECT_EQ(ReadFileBytes(d.File("c")), "A");
    EXPECT_FALSE(std::filesystem::exists(d.File("a")));
}

TEST(Files, RenameAcrossFileSystemsCopiesThenDeletes) {
    TempDir d;
    const std::string other = "/dev/shm";
    struct stat a {}, b {};
    if (::stat(d.path().c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to rename across";
    const std::string src = other + "/sorvik-rename-test-" + std::to_string(::getpid());
    WriteFileBytes(src, "payload");
    EXPECT_EQ(RenameNoReplace(src, d.File("moved")), 0);
    EXPECT_EQ(ReadFileBytes(d.File("moved")), "payload");
    EXPECT_FALSE(std::filesystem::exists(src));

    WriteFileBytes(src, "second");
    EXPECT_EQ(RenameNoReplace(src, d.File("moved")), -1);  // target exists
    EXPECT_EQ(ReadFileBytes(d.File("moved")), "payload");
    std::filesystem::remove(src);
}

TEST(Files, CompanionsAreFoundWithoutRegardToCase) {
    TempDir d;
    WriteFileBytes(d.File("260305120000.kp"), "");
    WriteFileBytes(d.File("2603.DAT"), "");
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
    EXPECT_EQ(JoinPath("/a", "/abs"), "/abs");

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
    EXPECT_EQ(ReadFileBytes(d.File("t.txt")), "one\r\n\r\ntwo\r\n");
    std::vector<std::string> back;
    ASSERT_TRUE(ReadTextLines(d.File("t.txt"), back));
    EXPECT_EQ(back, (std::vector<std::string>{"one", "", "two"}));
    EXPECT_FALSE(ReadTextLines(d.File("none.txt"), back));
}
