// terminal-sim: plays the data terminal and the GPS receiver on pseudo-terminals (or devices)
// until SIGINT or SIGTERM, so the program can be run and tried without the real equipment.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/terminal-sim/terminalsim.h"

namespace {

// Goes to standard output with exit code 0 for --help, and to standard error with exit code 2 for
// an unknown option or a missing value. A value that is present but refused prints a one-line
// message through Fail instead and ends with 1.
const char kUsage[] =
    "usage: terminal-sim [--device PATH | --link PATH] [--gps-device PATH | --gps-link PATH]\n"
    "                    [--no-gps] [--channels 28|12] [--mode modem|direct|continuous]\n"
    "                    [--records FILE] [--hours N] [--fault none|silence|garbage|short[:N]|drop[:K]|slow[:MS]]\n"
    "                    [--no-announce] [--connect-reply TEXT] [--baud N] [--verbose [--timestamps]]\n"
    "                    [--old-dialect] [--clock-rate R]\n"
    "  --device PATH      use a real serial device for the terminal instead of a pseudo-terminal\n"
    "  --link PATH        make PATH a symbolic link to the terminal's pseudo-terminal\n"
    "  --gps-device PATH  use a real serial device for the GPS receiver\n"
    "  --gps-link PATH    make PATH a symbolic link to the GPS receiver's pseudo-terminal\n"
    "  --no-gps           no GPS receiver\n"
    "  --channels N       28 (lines of 189 characters, the default) or 12 (77 characters)\n"
    "  --old-dialect      the old terminal: DATA, DAY-DATA, LAST DATA and a two-digit year; its\n"
    "                     lines of 26 channels (or --channels 7, 10, 15, 18) in the old form\n"
    "  --mode M           modem (AT dialogue, pulse or tone), direct (default), continuous\n"
    "  --records FILE     answer DATA from the record lines of FILE\n"
    "  --hours N          else generate N hourly records (default 168)\n"
    "  --fault F          misbehave: silence, garbage, short[:N] lines, drop[:K] a transfer after\n"
    "                     K lines, slow[:MS] transfer lines MS apart\n"
    "  --no-announce      modem: the terminal waits for CONNECT instead of announcing READY\n"
    "  --connect-reply T  the answer to CONNECT (default READY; ??? or anything else to try the PC)\n"
    "  --clock-rate R     the pace of the terminal's clock against the PC's (default 1; 0.999 falls\n"
    "                     behind by 1 ms a second, 1.001 runs ahead)\n"
    "  --baud N           line speed of --device and --gps-device (default 9600)\n"
    "  --verbose          print every line received and sent on standard error\n"
    "  --timestamps       with --verbose: each line begins with the time it crossed the line, in\n"
    "                     milliseconds of a monotonic clock (tools/terminal-sim/poll-intervals reads it)\n";

// Returns the exit code so that main can report and leave in one statement, as in return
// Fail(error). It undoes nothing: a caller that has already made a link must remove it first.
int Fail(const std::string& text) {
    std::fprintf(stderr, "terminal-sim: %s\n", text.c_str());
    return 1;
}

// Makes link a symbolic link to target. An existing symbolic link is replaced; any other file
// at that path is left alone and refused.
bool MakeLink(const std::string& link, const std::string& target, std::string& error) {
    // lstat looks at the link itself. With stat, a link left over from an earlier run whose
    // pseudo-terminal is gone would seem absent, and symlink below would then fail because the
    // name exists.
    struct stat st{};
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = link + " exists and is not a symbolic link";
            return false;
        }
        // symlink never overwrites, so the old link has to go first.
        if (unlink(link.c_str()) != 0) {
            error = "cannot replace " + link + ": " + std::strerror(errno);
            return false;
        }
    }
    if (symlink(target.c_str(), link.c_str()) != 0) {
        error = "cannot create " + link + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Removes link only while it still points at target (another run may have taken it over).
void RemoveLink(const std::string& link, const std::string& target) {
    // An empty link means the option was not given, so callers may pass theirs without testing it.
    if (link.empty()) return;
    char buf[4096];
    // readlink writes no terminating zero; asking for one byte less than the buffer holds leaves
    // room for the one added below.
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    // Also taken when the path has vanished or is no longer a symbolic link; either way there is
    // nothing of ours to remove.
    if (n < 0) return;
    buf[n] = 0;
    if (target == buf) unlink(link.c_str());
}

// Accepts a decimal number from low to high, both included, with nothing after it: "12x" and ""
// fail. out is written only on success, so a default already in it survives a refusal.
bool ParseInt(const char* s, int low, int high, int& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno != 0 || end == s || *end != 0 || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Splits NAME[:N] at the first colon. "drop:5" gives DropTransfer with param 5, while plain "drop"
// gives param 0. "short:" is refused, because a colon must be followed by a number from 0 to
// 100000. On failure param may already have changed, but fault has not.
bool ParseFault(const std::string& s, sim::Fault& fault, int& param) {
    std::string name = s;
    param = 0;
    std::size_t colon = s.find(':');
    if (colon != std::string::npos) {
        name = s.substr(0, colon);
        if (!ParseInt(s.c_str() + colon + 1, 0, 100000, param)) return false;
    }
    if (name == "none") fault = sim::Fault::None;
    else if (name == "silence") fault = sim::Fault::Silence;
    else if (name == "garbage") fault = sim::Fault::Garbage;
    else if (name == "short") fault = sim::Fault::ShortLines;
    else if (name == "drop") fault = sim::Fault::DropTransfer;
    else if (name == "slow") fault = sim::Fault::SlowTransfer;
    else return false;
    return true;
}

// Keeps each log entry on one output line by spelling out control and non-ASCII bytes: 0x83
// becomes \x83 and a carriage return \r.
std::string Printable(const std::string& bytes) {
    std::string out;
    char buf[8];
    // Unsigned on purpose: as a negative char, 0x83 would reach the hex format sign-extended to
    // ffffff83, which no longer fits buf.
    for (unsigned char c : bytes) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c < 0x20 || c >= 0x7f) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else out += static_cast<char>(c);
    }
    return out;
}

// Arrows are seen from the simulator: <- is what it received, -> what it sent, and -- any other
// event. The optional time comes first on the line.
void Print(const char* who, const std::vector<sim::LogEntry>& log, bool stamps) {
    for (const sim::LogEntry& e : log) {
        const char* dir = e.kind == sim::LogEntry::Kind::Received ? "<-" : e.kind == sim::LogEntry::Kind::Sent ? "->" : "--";
        if (stamps) std::fprintf(stderr, "%lld ", static_cast<long long>(e.at.count()));
        std::fprintf(stderr, "%s %s %s\n", who, dir, Printable(e.bytes).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    sim::TerminalOptions topt;
    std::string device, link, gpsDevice, gpsLink;
    bool gps = true, verbose = false, stamps = false;
    sim::Fault fault = sim::Fault::None;
    int faultParam = 0;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop goes on with the
        // next option. It ends the program when there is none, so callers never get a null
        // pointer.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "terminal-sim: %s needs a value\n%s", name, kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--device") device = value("--device");
        else if (a == "--link") link = value("--link");
        else if (a == "--gps-device") gpsDevice = value("--gps-device");
        else if (a == "--gps-link") gpsLink = value("--gps-link");
        else if (a == "--no-gps") gps = false;
        else if (a == "--channels") {
            std::string v = value("--channels");
            // Compared as text, so that stoi below only sees plain numbers and cannot throw.
            if (v != "28" && v != "12" && v != "7" && v != "10" && v != "15" && v != "18" && v != "26")
                return Fail("--channels takes 28 or 12 (7, 10, 15, 18 or 26 with --old-dialect)");
            topt.channels = std::stoi(v);
        } else if (a == "--mode") {
            std::string v = value("--mode");
            if (v == "modem") topt.mode = sim::Mode::Modem;
            else if (v == "direct") topt.mode = sim::Mode::Direct;
            else if (v == "continuous") topt.mode = sim::Mode::Continuous;
            else return Fail("--mode takes modem, direct or continuous");
        } else if (a == "--records") topt.recordsFile = value("--records");
        else if (a == "--hours") {
            if (!ParseInt(value("--hours"), 0, 400 * 24, topt.generateHours)) return Fail("--hours takes 0 to 9600");
        } else if (a == "--fault") {
            if (!ParseFault(value("--fault"), fault, faultParam)) return Fail("unknown --fault");
        } else if (a == "--no-announce") {
            topt.announceReady = false;
        } else if (a == "--old-dialect") {
            topt.oldDialect = true;
        } else if (a == "--connect-reply") topt.connectReply = value("--connect-reply");
        else if (a == "--baud") {
            if (!ParseInt(value("--baud"), 1, 4000000, topt.baud)) return Fail("--baud takes a line speed");
        }
        else if (a == "--clock-rate") {
            char* end = nullptr;
            const char* v = value("--clock-rate");
            topt.clockRate = std::strtod(v, &end);
            // Written as a negated range test because strtod accepts "nan": every comparison with
            // it is false, so the negation refuses it too.
            if (end == v || *end != '\0' || !(topt.clockRate >= 0.5 && topt.clockRate <= 2.0))
                return Fail("--clock-rate takes a pace from 0.5 to 2");
        }
        else if (a == "--verbose") verbose = true;
        else if (a == "--timestamps") stamps = true;
        else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "terminal-sim: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    // Checked after the loop, so the order of the options does not matter.
    if (!device.empty() && !link.empty()) return Fail("--device and --link exclude each other");
    if (!gpsDevice.empty() && !gpsLink.empty()) return Fail("--gps-device and --gps-link exclude each other");

    // Block the stop signals before any thread starts, so that only sigtimedwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    sim::TerminalSim terminal(topt);
    if (!device.empty() ? !terminal.OpenDevice(device, &error) : !terminal.OpenPty(&error)) return Fail(error);
    if (!terminal.PrepareStore(&error)) return Fail(error);
    // Set before Start, so the fault applies from the first exchange.
    terminal.SetFault(fault, faultParam);

    sim::GpsOptions gopt;
    gopt.baud = topt.baud;
    // Constructed even with --no-gps, but then neither opened nor started; the loop and the
    // shutdown below still call TakeLog and Stop on it.
    sim::GpsSim receiver(gopt);
    if (gps && (!gpsDevice.empty() ? !receiver.OpenDevice(gpsDevice, &error) : !receiver.OpenPty(&error)))
        return Fail(error);

    // Links come after opening, since Path() supplies their target.
    if (!link.empty() && !MakeLink(link, terminal.Path(), error)) return Fail(error);
    if (gps && !gpsLink.empty() && !MakeLink(gpsLink, receiver.Path(), error)) {
        RemoveLink(link, terminal.Path());
        return Fail(error);
    }

    // If the terminal fails to start, the receiver is not tried. Both links exist by now and are
    // taken back.
    if (!terminal.Start(&error) || (gps && !receiver.Start(&error))) {
        RemoveLink(link, terminal.Path());
        if (gps) RemoveLink(gpsLink, receiver.Path());
        return Fail(error);
    }
    std::printf("terminal: %s%s%s\n", terminal.Path().c_str(), link.empty() ? "" : " linked at ", link.c_str());
    if (gps) std::printf("gps: %s%s%s\n", receiver.Path().c_str(), gpsLink.empty() ? "" : " linked at ", gpsLink.c_str());
    std::printf("records: %zu\n", terminal.Store().lines.size());
    // Into a pipe or file, standard output is buffered, and the loop below may run for hours;
    // without the flush a script waiting for the paths would see nothing.
    std::fflush(stdout);

    // 200 ms, given in nanoseconds: the longest a log entry waits before it is printed.
    timespec wait{0, 200 * 1000 * 1000};
    for (;;) {
        // Returns the signal's number, or -1 when the time runs out, which just leads to another
        // pass.
        int sig = sigtimedwait(&stopSignals, nullptr, &wait);
        // The log is taken each pass so that a long run does not grow it without end.
        std::vector<sim::LogEntry> t = terminal.TakeLog(), g = receiver.TakeLog();
        if (verbose) {
            Print("terminal", t, stamps);
            Print("gps", g, stamps);
        }
        // Tested after printing, so that what was logged before the signal still appears.
        if (sig == SIGINT || sig == SIGTERM) break;
    }

    terminal.Stop();
    receiver.Stop();
    // Path() must still give the same name after Stop, or the link would not match and would stay
    // behind.
    RemoveLink(link, terminal.Path());
    if (gps) RemoveLink(gpsLink, receiver.Path());
    return 0;
}
