#pragma once
// The serial line of a simulator: a pseudo-terminal master (with the slave held open by the
// simulator itself) or a real device, a worker thread that reads, writes and ticks, and the
// log of everything that crossed the line. TerminalSim and GpsSim are built on it.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/terminal-sim/terminalsim.h"

namespace sim {

class SimLine {
public:
    // Called on the worker thread with the bytes that arrived.
    std::function<void(const std::string&)> onBytes;
    // Called on the worker thread after every wake-up; returns the program time at which it
    // wants to be called again (nothing: only when bytes arrive).
    std::function<std::optional<Millis>()> onTick;

    SimLine();
    ~SimLine();

    bool OpenPty(std::string* error);
    bool OpenDevice(const std::string& path, int baud, std::string* error);
    bool IsOpen() const { return fd_ >= 0; }
    std::string Path() const;

    bool Start(std::string* error);
    void Stop();
    bool Running() const { return running_.load(); }

    // Queues bytes for the line and logs them as one Sent entry. Bytes that the line cannot
    // take (nobody reads the other end and the queue is full) are dropped and noted.
    void Send(const std::string& bytes);

    void LogReceived(const std::string& line);
    void LogEvent(const std::string& text);

    std::vector<LogEntry> Log() const;
    std::vector<LogEntry> TakeLog();
    std::vector<std::string> ReceivedLines() const;
    std::string SentBytes() const;
    std::string ReceivedBytes() const;
    void ClearLog();
    // Waits (program time) until the log satisfies done; true when it did in time.
    bool WaitFor(const std::function<bool(const std::vector<LogEntry>&)>& done, Millis timeout) const;
    bool WaitForReceived(const std::string& line, Millis timeout) const;
    bool WaitForSentCount(std::size_t count, Millis timeout) const;

private:
    void Run();
    void Append(LogEntry::Kind kind, const std::string& bytes);
    bool FlushOut();  // true while bytes are left
    void Wake();
    void Close();

    int fd_ = -1;       // master or device
    int holdFd_ = -1;   // the pty slave, held open so the master never sees a hang-up
    int wakeFd_[2] = {-1, -1};
    std::string path_;
    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};

    std::mutex outMutex_;
    std::string out_;  // bytes queued but not yet taken by the line

    mutable std::mutex logMutex_;
    mutable std::condition_variable logChanged_;
    std::vector<LogEntry> log_;
    std::string received_;
};

}  // namespace sim
