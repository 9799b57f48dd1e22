/*
 * Runs a simulated serial line on a pseudo-terminal or a real device. The line is opened first,
 * then Start() launches one worker thread, which sleeps in poll() on the line and a wake-up pipe.
 * Arriving bytes go into the raw record and on to onBytes; after each wake-up the worker flushes
 * queued output and lets onTick name the next due time. Send() may be called from other threads:
 * it logs, queues and tries to write at once, leaving the rest to the worker. The output queue and
 * the log have separate mutexes, and the callbacks run with neither held, so they may call Send()
 * and the log methods.
 */
#include "tools/terminal-sim/simline.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// What a simulator keeps queued for a line that nobody reads before it drops bytes, as a
// real line loses them when no one listens.
constexpr std::size_t kMaxQueued = 64 * 1024;
// Upper bound of one poll() so a missed wake-up can never stall the worker for long.
constexpr int kMaxPollMs = 200;

// Reads errno, so it has to run directly after the failing call, before a close() can overwrite
// the reason.
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text + ": " + std::strerror(errno);
}

// Returns 0 for a rate outside the table, which MakeRaw() reports as EINVAL.
speed_t BaudConstant(int baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
    }
}

bool MakeRaw(int fd, int baud) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    // CLOCAL ignores the modem control lines, so a cable without carrier detect still works; CREAD
    // enables the receiver.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // A baud of 0 leaves the speed as it is; the pseudo-terminal is set up that way.
    if (baud > 0) {
        speed_t s = BaudConstant(baud);
        if (s == 0) {
            errno = EINVAL;
            return false;
        }
        cfsetispeed(&t, s);
        cfsetospeed(&t, s);
    }
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

SimLine::SimLine() {
    // A failure is only remembered here as -1; Start() reports it, since a constructor has no
    // error string to fill.
    if (pipe2(wakeFd_, O_NONBLOCK | O_CLOEXEC) != 0) wakeFd_[0] = wakeFd_[1] = -1;
}

// The order matters: the worker uses both the line and the pipe, so it must be joined before
// either is closed.
SimLine::~SimLine() {
    Stop();
    Close();
    if (wakeFd_[0] >= 0) {
        ::close(wakeFd_[0]);
        ::close(wakeFd_[1]);
    }
}

// Cuts the worker's poll() short. The pipe is non-blocking, so the caller does not stall here.
void SimLine::Wake() {
    if (wakeFd_[1] < 0) return;
    char c = 1;
    if (::write(wakeFd_[1], &c, 1) < 0) {
        // A full pipe means the worker wakes anyway.
    }
}

void SimLine::Close() {
    if (fd_ >= 0) ::close(fd_);
    if (holdFd_ >= 0) ::close(holdFd_);
    fd_ = holdFd_ = -1;
    path_.clear();
}

bool SimLine::OpenPty(std::string* error) {
    // An open line is kept and counts as success, whereas OpenDevice() refuses to replace one.
    if (fd_ >= 0) return true;
    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        SetError(error, "openpty");
        return false;
    }
    // Raw on the slave too: with the default echo the simulator would read its own output
    // back whenever the program under test has the port closed.
    if (!MakeRaw(slave, 0)) {
        SetError(error, "tcsetattr");
        ::close(master);
        ::close(slave);
        return false;
    }
    int flags = fcntl(master, F_GETFL);
    // Only the master is read and written by the worker, so only it must not block. Close-on-exec
    // keeps child processes from holding either end open.
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    fd_ = master;
    holdFd_ = slave;
    // The name of the slave side, which the program at the other end has to open.
    path_ = name;
    return true;
}

bool SimLine::OpenDevice(const std::string& path, int baud, std::string* error) {
    if (fd_ >= 0) {
        if (error) *error = "a line is already open";
        return false;
    }
    // O_NOCTTY keeps the device from becoming the controlling terminal; O_NONBLOCK keeps open()
    // from waiting for a carrier and later reads and writes from stalling the worker.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "open " + path);
        return false;
    }
    if (!MakeRaw(fd, baud)) {
        SetError(error, "line settings of " + path);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

std::string SimLine::Path() const { return path_; }

bool SimLine::Start(std::string* error) {
    if (running_.load()) return true;
    if (fd_ < 0) {
        if (error) *error = "no line is open";
        return false;
    }
    if (wakeFd_[0] < 0) {
        if (error) *error = "no wake-up pipe";
        return false;
    }
    // Cleared before the thread exists, so that a line stopped earlier can be started again
    // instead of ending at once.
    stop_.store(false);
    running_.store(true);
    worker_ = std::thread([this] { Run(); });
    return true;
}

// Must not be called from onBytes or onTick: the worker would wait for its own end. A second call
// finds no thread to join. The line itself stays open.
void SimLine::Stop() {
    if (worker_.joinable()) {
        stop_.store(true);
        Wake();
        worker_.join();
    }
    running_.store(false);
}

void SimLine::Run() {
    platform::Clock& clock = platform::GetClock();
    std::optional<Millis> next = onTick ? onTick() : std::nullopt;
    while (!stop_.load()) {
        bool wantOut;
        {
            std::lock_guard<std::mutex> lock(outMutex_);
            // POLLOUT is requested only while bytes wait. An idle line is nearly always writable,
            // so asking for it all the time would make poll() return at once and spin.
            wantOut = !out_.empty();
        }
        int timeout = kMaxPollMs;
        // The tick's due time can only shorten the wait, which stays at 200 ms or less.
        if (next) timeout = std::min(timeout, platform::PollTimeoutMs(*next));
        pollfd fds[2] = {{fd_, static_cast<short>(POLLIN | (wantOut ? POLLOUT : 0)), 0},
                         {wakeFd_[0], POLLIN, 0}};
        int n = ::poll(fds, 2, timeout);
        if (n < 0 && errno != EINTR) break;
        if (n > 0 && (fds[1].revents & POLLIN)) {
            char drain[64];
            // Empties the non-blocking pipe until it would block; a byte left behind would end the
            // next poll() immediately.
            while (::read(wakeFd_[0], drain, sizeof drain) > 0) {
            }
        }
        if (stop_.load()) break;
        if (n > 0 && (fds[0].revents & POLLIN)) {
            char buf[512];
            ssize_t got = ::read(fd_, buf, sizeof buf);
            if (got > 0) {
                std::string bytes(buf, static_cast<std::size_t>(got));
                {
                    std::lock_guard<std::mutex> lock(logMutex_);
                    received_ += bytes;
                }
                // Called after the log lock is released, because the handler itself writes to the
                // log.
                if (onBytes) onBytes(bytes);
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                // A device that fails its reads (unplugged): wait instead of spinning.
                clock.Sleep(Millis(50));
            }
        } else if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
            // A device that went away: wait instead of spinning on the hang-up.
            clock.Sleep(Millis(50));
        }
        FlushOut();
        if (onTick) next = onTick();
    }
    // One last attempt for bytes queued just before the stop; what the line does not take stays in
    // the queue.
    FlushOut();
}

// The mutex is held across the writes, so that the worker and a sending thread cannot interleave
// their bytes. A write that takes nothing ends the loop and leaves the rest queued.
bool SimLine::FlushOut() {
    std::lock_guard<std::mutex> lock(outMutex_);
    while (!out_.empty()) {
        ssize_t w = ::write(fd_, out_.data(), out_.size());
        if (w <= 0) break;
        out_.erase(0, static_cast<std::size_t>(w));
    }
    return !out_.empty();
}

void SimLine::Send(const std::string& bytes) {
    if (bytes.empty()) return;
    // Logged before the write, so whoever sees the bytes at the other end already finds the entry.
    // The entry stays even if the bytes are dropped below.
    Append(LogEntry::Kind::Sent, bytes);
    std::size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(outMutex_);
        // A chunk is queued whole or dropped whole: with 65,000 bytes waiting, 536 more still fit,
        // but 537 are lost together.
        if (out_.size() + bytes.size() > kMaxQueued) {
            dropped = bytes.size();
        } else {
            out_ += bytes;
        }
    }
    if (dropped) {
        LogEvent("dropped " + std::to_string(dropped));
    } else if (FlushOut()) {
        Wake();  // the worker waits for the line to take the rest
    }
}

void SimLine::Append(LogEntry::Kind kind, const std::string& bytes) {
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        // The time is taken under the lock, so entries are stamped in the order in which they are
        // stored.
        log_.push_back({kind, platform::GetClock().Now(), bytes});
    }
    logChanged_.notify_all();
}

void SimLine::LogReceived(const std::string& line) { Append(LogEntry::Kind::Received, line); }
void SimLine::LogEvent(const std::string& text) { Append(LogEntry::Kind::Event, text); }

std::vector<LogEntry> SimLine::Log() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
}

// Hands over and empties the log in one locked step, so no entry slips in between. The raw
// received bytes are discarded too.
std::vector<LogEntry> SimLine::TakeLog() {
    std::lock_guard<std::mutex> lock(logMutex_);
    std::vector<LogEntry> out;
    out.swap(log_);
    received_.clear();
    return out;
}

std::vector<std::string> SimLine::ReceivedLines() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    std::vector<std::string> out;
    for (const LogEntry& e : log_)
        if (e.kind == LogEntry::Kind::Received) out.push_back(e.bytes);
    return out;
}

std::string SimLine::SentBytes() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    std::string out;
    for (const LogEntry& e : log_)
        if (e.kind == LogEntry::Kind::Sent) out += e.bytes;
    return out;
}

std::string SimLine::ReceivedBytes() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return received_;
}

void SimLine::ClearLog() {
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
    received_.clear();
}

// Tests done before looking at the time, so a condition already met succeeds even with a zero
// timeout. done runs with the log mutex held and must not call methods that lock it, such as
// Log(). Entries from before the call count as well.
bool SimLine::WaitFor(const std::function<bool(const std::vector<LogEntry>&)>& done,
                      Millis timeout) const {
    platform::Clock& clock = platform::GetClock();
    const Millis deadline = clock.Now() + timeout;
    std::unique_lock<std::mutex> lock(logMutex_);
    while (!done(log_)) {
        Millis left = deadline - clock.Now();
        if (left.count() <= 0) return false;
        // Bounded real wait so the deadline is checked even without a log change.
        auto real = std::min<std::chrono::nanoseconds>(clock.ToReal(left), std::chrono::milliseconds(50));
        logChanged_.wait_for(lock, real);
    }
    return true;
}

bool SimLine::WaitForReceived(const std::string& line, Millis timeout) const {
    return WaitFor(
        [&](const std::vector<LogEntry>& log) {
            return std::any_of(log.begin(), log.end(), [&](const LogEntry& e) {
                return e.kind == LogEntry::Kind::Received && e.bytes == line;
            });
        },
        timeout);
}

// Counts calls of Send(), not lines: an echoed modem command and its result are two entries.
bool SimLine::WaitForSentCount(std::size_t count, Millis timeout) const {
    return WaitFor(
        [&](const std::vector<LogEntry>& log) {
            return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [](const LogEntry& e) {
                       return e.kind == LogEntry::Kind::Sent;
                   })) >= count;
        },
        timeout);
}

}  // namespace sim
