// The terminal-sim program as a run script starts it: links, a short exchange, a clean stop.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/fakes.h"

// Runs the built simulator as a child process and judges it from outside: by its links, its
// replies, its exit status and its captured output. Spawn starts it, WaitForPath holds the test
// until a link can be used, Exchange talks over that link, and WaitExit collects the process.
// Output is read only after WaitExit, when the program has finished writing it. The deadlines here
// are real time, since the child does not share a clock with the test.
extern char** environ;

namespace {

using Steady = std::chrono::steady_clock;

// Starts the program with its output in a file; returns the process id or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::string& out) {
    std::vector<char*> argv;
    std::string exe = TERMINAL_SIM_EXE;
    argv.push_back(exe.data());
    // argv holds bare pointers into exe and copy, so both must stay alive and unchanged until
    // posix_spawn has returned.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns its error number directly, and pid only counts when that is 0.
    return rc == 0 ? pid : -1;
}

// The exit status once the process has ended (or -1 when it is still running after `limit`).
int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Steady::now() + limit;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // A process ended by a signal gives 128 plus its number, so SIGTERM (15) reads as 143 and
        // cannot pass for a clean 0.
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (Steady::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool WaitForPath(const std::string& path, std::chrono::milliseconds limit) {
    const auto end = Steady::now() + limit;
    struct stat st{};
    // stat follows a symbolic link, so a link counts only once its target exists too.
    while (stat(path.c_str(), &st) != 0) {
        if (Steady::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string Exchange(const std::string& path, const std::string& command, const std::string& until) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return "open failed";
    termios t{};
    tcgetattr(fd, &t);
    // Raw mode keeps the CR of the replies from being turned into LF and stops the line from
    // echoing them back.
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    std::string out;
    if (::write(fd, command.data(), command.size()) == static_cast<ssize_t>(command.size())) {
        const auto end = Steady::now() + std::chrono::seconds(10);
        while (out.find(until) == std::string::npos && Steady::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[1024];
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return out;
}

TEST(TerminalSimProgram, ServesItsLinksAndStopsCleanly) {
    testsupport::TempDir dir;
    const std::string term = dir.File("terminal"), gps = dir.File("gps");
    pid_t pid = Spawn({"--link", term, "--gps-link", gps, "--channels", "12", "--hours", "2"}, dir.File("out"));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForPath(term, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForPath(gps, std::chrono::seconds(10)));

    std::string got = Exchange(term, "DATA 5\r", "END\r\n");
    std::size_t first = got.find("\r\n");
    ASSERT_NE(first, std::string::npos) << got;
    EXPECT_EQ(first, 77u);
    // Only two hours are stored, so DATA 5 yields two lines of 77 characters plus CR LF, then the
    // five bytes of END: 163 in all.
    EXPECT_EQ(got.size(), 2 * 79u + 5u) << got;

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitExit(pid, std::chrono::seconds(10)), 0);
    struct stat st{};
    // lstat looks at the link itself; stat would also fail on a link left behind with its target
    // gone.
    EXPECT_NE(lstat(term.c_str(), &st), 0);
    EXPECT_NE(lstat(gps.c_str(), &st), 0);
    EXPECT_NE(testsupport::ReadFileBytes(dir.File("out")).find("terminal: /dev/pts/"), std::string::npos);
}

TEST(TerminalSimProgram, RefusesToReplaceAFile) {
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("keep"), "settings");
    pid_t pid = Spawn({"--link", dir.File("keep"), "--no-gps"}, dir.File("out"));
    ASSERT_GT(pid, 0);
    int rc = WaitExit(pid, std::chrono::seconds(10));
    // Ends a program that wrongly kept running, so it does not outlive the test; rc stays -1 and
    // the check below still fails.
    if (rc == -1) {
        kill(pid, SIGTERM);
        WaitExit(pid, std::chrono::seconds(5));
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("keep")), "settings");
    EXPECT_NE(testsupport::ReadFileBytes(dir.File("out.err")).find("not a symbolic link"), std::string::npos);
}

}  // namespace
