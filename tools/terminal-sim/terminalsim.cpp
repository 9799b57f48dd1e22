// The data terminal (and the modem in front of it) on a simulated serial line.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/files.h"
#include "tools/terminal-sim/simdetail.h"
#include "tools/terminal-sim/simline.h"
#include "tools/terminal-sim/terminalsim.h"

namespace sim {

namespace {

// Cap on stored lines, 9600 of them. TrimStore drops the oldest lines above it.
constexpr std::size_t kMaxStore = 400 * 24;  // about the memory of a terminal: a year and more
constexpr std::size_t kMaxLine = 1024;      // a received line longer than this is cut
// The longest gap in hourly records that GrowStore fills in. A wider jump of the terminal's clock
// is taken as a new setting of the clock and leaves no records behind.
constexpr long long kMaxBackfillHours = 48;

// Tells the two stamp forms by the place of the first slash: "2003/04/05" has it at offset 4,
// "03/04/05" at offset 2. Each size test comes before its index, so a short line is simply no data
// line.
bool IsDataStamp(const std::string& s) {
    return (s.size() > 4 && s[4] == '/') || (s.size() > 2 && s[2] == '/');
}

// The test for empty is needed because all_of is true for an empty range. Without it "DATA " with
// nothing after it would reach std::stoll, which throws on an empty string.
bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// An empty value means nothing is due, so it gives way to the other one. The result is empty only
// when both are.
std::optional<Millis> Earliest(std::optional<Millis> a, std::optional<Millis> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

}  // namespace

struct TerminalSim::Impl {
    // OnlineCommand is a call that still stands while the modem listens for commands again,
    // reached by "+++" and left by O, H or Z. Carrier is true in Online and OnlineCommand and
    // false in the other two.
    enum class ModemState { Offline, Dialing, Online, OnlineCommand };

    TerminalOptions opt;
    SimLine line;

    // Guards the simulator's state below. OnBytes, OnTick and the public methods take it; the
    // other methods of Impl expect it to be held already and must not take it again, since
    // std::mutex is not recursive.
    mutable std::mutex m;
    // store
    RecordStore store;
    bool storeReady = false;
    // GrowStore compares this with the current full hour, so it must be set whenever the store is
    // replaced.
    long long lastStoredHour = 0;  // seconds of the hour of the newest hourly record
    // clock
    bool clockSet = false;
    // The terminal's time is clockBase plus the scaled seconds since progBase plus clockOffset.
    // The first two are fixed once by EnsureClock; DATE= and TIME= change only the offset.
    long long clockBase = 0;
    Millis progBase{0};
    long long clockOffset = 0;
    // fault
    Fault fault = Fault::None;
    int faultParam = 0;
    unsigned garbageSeed = 12345;
    // modem
    ModemState mstate = ModemState::Offline;
    bool carrier = false;
    bool echo = true;
    bool quiet = false;
    bool verbose = true;
    std::string cmdBuf;
    // Echo is collected here and sent in one write for a batch of received bytes, since each write
    // becomes its own Sent entry in the log.
    std::string pendingEcho;
    Millis dialDue{0};
    // Count of '+' held back while they may still become an escape. They are either used up by the
    // escape in OnTick or handed on to the terminal by ModemByte.
    int plusCount = 0;
    Millis lastPlus{0};
    std::string dialled;
    char method = 0;
    // terminal
    std::string lineBuf;
    bool fan = false;
    // Indexed directly by the n of "SET=n,m", 1 to 16, so slot 0 stays unused. The value -1 means
    // never set.
    int modes[17];
    // transfer
    std::deque<std::string> pending;
    bool sendEnd = false;
    bool inTransfer = false;
    int sentInTransfer = 0;
    Millis nextLineDue{0};
    // continuous output
    Millis nextContinuous{0};

    explicit Impl(TerminalOptions o) : opt(std::move(o)) {
        // Brings the channel count to one the line format knows: an old terminal asked for 20
        // channels gets 26, a current one asked for 20 gets 28. Format relies on this.
        if (opt.oldDialect) {
            const int c = opt.channels;
            if (c != 7 && c != 10 && c != 15 && c != 18) opt.channels = 26;
        } else if (opt.channels != 12) {
            opt.channels = 28;
        }
        std::fill(std::begin(modes), std::end(modes), -1);
        // The callbacks hold a bare pointer to this Impl, so it must stay at its address and
        // outlive the line's worker. The unique_ptr in TerminalSim gives the first, Stop in the
        // destructor the second.
        line.onBytes = [this](const std::string& b) { OnBytes(b); };
        line.onTick = [this] { return OnTick(); };
    }

    static Millis Now() { return platform::GetClock().Now(); }

    // ---- clock ----
    void EnsureClock() {
        // The clock starts when it is first needed, which may be in PrepareStore or a query before
        // Start. Later calls change nothing, so stopping and starting again does not set the clock
        // back.
        if (clockSet) return;
        common::DateTimeRecord start = opt.clockStart ? *opt.clockStart : detail::LocalNow();
        clockBase = detail::ToSeconds(start);
        progBase = Now();
        clockSet = true;
    }
    long long ClockSeconds() {
        EnsureClock();
        return clockBase + ElapsedSeconds(Now()) + clockOffset;
    }
    // Whole seconds of the terminal's clock since Start at program time t.
    long long ElapsedSeconds(Millis t) const {
        // Floor rather than a plain cast, so that a time before progBase rounds down too: -500 ms
        // gives second -1, not 0. At rate 0.96, 10000 ms of program time are 9600 ms for the
        // terminal, thus 9 seconds.
        const double ms = static_cast<double>((t - progBase).count()) * opt.clockRate;
        return static_cast<long long>(std::floor(ms / 1000.0));
    }
    // The inverse of ElapsedSeconds, rounded up so that the second has really been reached at the
    // returned moment. At rate 0.96 second 1 falls at 1041.67 ms and gives 1042; 1041 would still
    // count as second 0. The clock offset is whole seconds and does not move the edges.
    Millis EdgeOf(long long seconds) const {
        return progBase + Millis(static_cast<long long>(std::ceil(static_cast<double>(seconds) * 1000.0 / opt.clockRate)));
    }
    common::DateTimeRecord ClockNow() { return detail::FromSeconds(ClockSeconds()); }

    std::string Format(const common::DateTimeRecord& t, const double* v) const {
        return opt.oldDialect ? FormatOldTerminalLine(opt.channels, t, v) : FormatTerminalLine(opt.channels, t, v);
    }

    std::string CurrentLine() {
        common::DateTimeRecord t = ClockNow();
        double v[28];
        // False asks for the values of the moment; the stored records pass true. SimulatedValues
        // fills all 28 values whatever the channel count, so the array must keep that size.
        SimulatedValues(t, false, v);
        return Format(t, v);
    }

    // ---- store ----
    std::string HourlyLine(long long hourSeconds) {
        common::DateTimeRecord t = detail::FromSeconds(hourSeconds);
        double v[28];
        SimulatedValues(t, true, v);
        return Format(t, v);
    }
    void Generate(int hours, long long last) {
        // Rounds down to the full hour. The added 3600 keeps the remainder positive for seconds
        // below zero: -100 has the remainder 3500 and becomes -3600, where a plain % would give 0.
        last -= ((last % 3600) + 3600) % 3600;
        store.lines.clear();
        // Oldest first, the order StartTransfer and TrimStore count on. With 3 hours and a last
        // record at 10:00 the lines are 08:00, 09:00 and 10:00; with 0 hours the store is empty
        // but still ready.
        for (long long h = hours - 1; h >= 0; --h) store.lines.push_back(HourlyLine(last - h * 3600));
        lastStoredHour = last;
        storeReady = true;
    }
    void TrimStore() {
        if (store.lines.size() > kMaxStore)
            store.lines.erase(store.lines.begin(),
                              store.lines.begin() + static_cast<long>(store.lines.size() - kMaxStore));
    }
    // Called on each tick, it adds the records of the full hours passed since lastStoredHour. With
    // the last one at 10:00 and the clock at 13:05 it adds 11:00, 12:00 and 13:00. Within the same
    // hour it does nothing.
    void GrowStore() {
        if (!opt.growHourly || !storeReady) return;
        long long now = ClockSeconds();
        long long hour = now - (((now % 3600) + 3600) % 3600);
        if (hour == lastStoredHour) return;
        if (hour > lastStoredHour && hour - lastStoredHour <= kMaxBackfillHours * 3600) {
            for (long long h = lastStoredHour + 3600; h <= hour; h += 3600) store.lines.push_back(HourlyLine(h));
            TrimStore();
        }
        // A clock set far ahead or back starts the hourly rhythm afresh without filling the gap.
        lastStoredHour = hour;
    }

    // ---- output ----
    void FlushEcho() {
        // An empty echo is not sent, as it would put an empty write on the line.
        if (!pendingEcho.empty()) {
            line.Send(pendingEcho);
            pendingEcho.clear();
        }
    }
    void Out(const std::string& bytes) {
        // Echo still waiting goes out first, so that an answer never overtakes the echo of the
        // characters that caused it.
        FlushEcho();
        line.Send(bytes);
    }
    std::string Garbage() {
        static const char kChars[] = "#$%&*+-=@[]^_{|}~<>;:!0123456789abcdxyzQRSTUVW";
        // A generator with a fixed first seed, so the same sequence of calls gives the same
        // garbage in each run. The unsigned arithmetic may wrap; the upper bits are used for the
        // choices.
        garbageSeed = garbageSeed * 1103515245u + 12345u;
        // Between 5 and 44 bytes, before the CR LF that TerminalSend adds.
        std::size_t n = 5 + (garbageSeed >> 16) % 40;
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            garbageSeed = garbageSeed * 1103515245u + 12345u;
            unsigned r = garbageSeed >> 16;
            // High bytes run from 0x80 to 0xFE. The -1 leaves the closing NUL of kChars out of the
            // choice, and kChars holds no '/', so IsDataStamp can never take the result for a data
            // line.
            s += (r % 5 == 0) ? static_cast<char>(0x80 + r % 0x7f) : kChars[r % (sizeof kChars - 1)];
        }
        return s;
    }
    // A line of the terminal, through the fault that is set.
    void TerminalSend(const std::string& text, bool dataLine) {
        // Only Silence, Garbage and ShortLines act here. DropTransfer is handled in OnTick and
        // SlowTransfer in LineGap, so their lines pass unchanged.
        switch (fault) {
        case Fault::Silence: return;
        case Fault::Garbage: Out(Garbage() + "\r\n"); return;
        case Fault::ShortLines:
            if (dataLine) {
                // A parameter of 0 or less means 100 characters. A 12-channel line has 77 and so
                // stays whole unless a smaller parameter is given; the CR LF is added after the
                // cut.
                std::size_t n = static_cast<std::size_t>(faultParam > 0 ? faultParam : 100);
                Out(text.substr(0, n) + "\r\n");
                return;
            }
            break;
        default: break;
        }
        Out(text + "\r\n");
    }
    void ModemResult(const char* text, const char* code) {
        // Q1 suppresses every result, CONNECT and ERROR included. Otherwise V1 gives the text
        // between two CR LF pairs, V0 the digit and a CR alone.
        if (quiet) return;
        Out(verbose ? std::string("\r\n") + text + "\r\n" : std::string(code) + "\r");
    }

    // ---- received bytes ----
    void OnBytes(const std::string& bytes) {
        std::lock_guard<std::mutex> lock(m);
        for (char ch : bytes) {
            // The mode is looked up for every byte, but the modem state may change within one
            // batch: a command and the bytes after its CR are each handled in the state they meet.
            if (opt.mode == Mode::Modem)
                ModemByte(ch);
            else
                TerminalByte(ch);
        }
        FlushEcho();
    }

    void ModemByte(char ch) {
        switch (mstate) {
        case ModemState::Offline:
        case ModemState::OnlineCommand: CommandByte(ch); return;
        case ModemState::Dialing:
            // Any byte while dialling abandons the call, as a modem does.
            mstate = ModemState::Offline;
            line.LogEvent("dial abandoned");
            ModemResult("NO CARRIER", "3");
            return;
        case ModemState::Online:
            // A '+' is held back only at the start of a line; inside a line it is ordinary text.
            // At most three are held, and OnTick decides when the silence after the third has
            // lasted long enough.
            if (ch == '+' && lineBuf.empty() && plusCount < 3) {
                ++plusCount;
                lastPlus = Now();
                return;
            }
            // Another byte came, so the held signs were text and go to the terminal ahead of it.
            // "+" and CR thus still reach TerminalLine as "+", and a fourth '+' releases the three
            // before it.
            if (plusCount > 0) {
                int held = plusCount;
                plusCount = 0;
                for (int i = 0; i < held; ++i) TerminalByte('+');
            }
            TerminalByte(ch);
            return;
        }
    }

    void CommandByte(char ch) {
        if (echo) pendingEcho += ch;
        if (ch == '\r') {
            FlushEcho();  // the echo of a command goes out before its result
            std::string cmd;
            // The swap leaves cmdBuf empty before the command runs, so the next command starts
            // clean whichever way AtLine returns.
            cmd.swap(cmdBuf);
            AtLine(cmd);
        } else if (ch == '\n') {
        } else if (ch == 8 || ch == 127) {
            if (!cmdBuf.empty()) cmdBuf.pop_back();
        } else if (cmdBuf.size() < 256) {
            cmdBuf += ch;
        }
    }

    void HangUpCall(const char* why) {
        // Without a call there is nothing to end, so H and Z may be given at any time and log a
        // hang-up only when one took place.
        if (!carrier) return;
        carrier = false;
        mstate = ModemState::Offline;
        plusCount = 0;
        lineBuf.clear();
        EndTransfer();
        line.LogEvent(why);
    }

    void AtLine(const std::string& raw) {
        std::string cmd = raw;
        while (!cmd.empty() && (cmd.back() == ' ' || cmd.back() == '\t')) cmd.pop_back();
        // An empty line gets no result at all, not even OK.
        if (cmd.empty()) return;
        line.LogReceived(cmd);
        std::string up = cmd;
        for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The modem syncs on "AT": whatever came before it (a "+++" typed while no call stands,
        // line noise) is dropped.
        std::size_t at = up.find("AT");
        if (at == std::string::npos) {
            line.LogEvent("not a modem command");
            return;
        }
        // Both strings lose the same front part, so the index i stays valid in either. The
        // upper-case copy is parsed, while cmd keeps the dialled text as typed.
        up.erase(0, at);
        cmd.erase(0, at);
        std::size_t i = 2;
        auto number = [&]() {
            int v = 0;
            bool any = false;
            while (i < up.size() && std::isdigit(static_cast<unsigned char>(up[i]))) {
                v = v * 10 + (up[i++] - '0');
                any = true;
                // The cap keeps a long row of digits from overflowing: the next step yields at
                // most 1000009. A missing number counts as 0, so "ATE" switches the echo off just
                // as "ATE0" does.
                if (v > 100000) v = 100000;
            }
            return any ? v : 0;
        };
        while (i < up.size()) {
            char c = up[i++];
            switch (c) {
            case ' ': break;
            case 'E': echo = number() != 0; break;
            case 'Q': quiet = number() != 0; break;
            case 'V': verbose = number() != 0; break;
            case 'X': case 'M': case 'L': case 'W': case '&': case '\\': case '%':
                if (c == '&' || c == '\\' || c == '%') {
                    // The letter must be skipped, or it would be read as a command of its own:
                    // "AT&D2" would dial "2".
                    if (i < up.size()) ++i;  // the letter of an extended command
                }
                number();
                break;
            case 'S': {
                number();
                // Registers are not kept. An assignment is read and dropped, and any query is
                // answered with 000.
                if (i < up.size() && up[i] == '=') {
                    ++i;
                    number();
                } else if (i < up.size() && up[i] == '?') {
                    ++i;
                    Out("\r\n000\r\n");
                }
                break;
            }
            case 'Z':
                number();
                HangUpCall("hang-up (reset)");
                // The settings are restored before the result is sent, so the OK of a reset
                // appears in full text even after Q1 or V0.
                echo = true;
                quiet = false;
                verbose = true;
                ModemResult("OK", "0");
                return;  // a reset ends the command line
            case 'H':
                number();
                HangUpCall("hang-up");
                break;
            case 'O':
                number();
                // O returns to a call that was left by the escape. The state alone changes, so the
                // terminal and a running transfer go on as they were.
                if (!carrier) {
                    ModemResult("ERROR", "4");
                    return;
                }
                mstate = ModemState::Online;
                ModemResult("CONNECT 9600", "1");
                return;
            case 'D': {
                if (carrier) {
                    ModemResult("ERROR", "4");
                    return;
                }
                char how = 'T';
                if (i < up.size() && (up[i] == 'P' || up[i] == 'T')) how = up[i++];
                // Everything after the dial letters belongs to the number, so D has to end the
                // command line. "ATDP0123" gives method 'P' and "0123"; without P or T the method
                // is 'T'.
                dialled = cmd.substr(i);
                method = how;
                mstate = ModemState::Dialing;
                dialDue = Now() + opt.answerDelay;
                line.LogEvent(std::string("dial ") + how + " " + dialled);
                return;  // the result comes with the carrier
            }
            // Commands earlier on the line have already taken effect: "ATE0Y" switches the echo
            // off and then reports ERROR.
            default: ModemResult("ERROR", "4"); return;
            }
        }
        ModemResult("OK", "0");
    }

    void TerminalByte(char ch) {
        if (ch == '\r') {
            std::string text;
            // lineBuf is emptied before the line is handled. ModemByte looks at it to see whether
            // a '+' stands at the start of a line.
            text.swap(lineBuf);
            TerminalLine(text);
        } else if (ch == '\n') {
        } else if (lineBuf.size() < kMaxLine) {
            lineBuf += ch;
        }
    }

    Millis LineGap() const {
        if (fault == Fault::SlowTransfer) return Millis(faultParam > 0 ? faultParam : 2500);
        return opt.lineInterval;
    }

    void StartTransfer(std::size_t n, bool withEnd) {
        std::size_t total = store.lines.size();
        // Asking for more than the store holds gives all of it, and "DATA 0" gives END alone. The
        // newest n lines are sent, oldest of them first.
        n = std::min(n, total);
        pending.assign(store.lines.end() - static_cast<long>(n), store.lines.end());
        sendEnd = withEnd;
        inTransfer = true;
        sentInTransfer = 0;
        // The first line also waits one gap. A transfer started while another runs replaces it.
        nextLineDue = Now() + LineGap();
    }
    void EndTransfer() {
        pending.clear();
        sendEnd = false;
        inTransfer = false;
    }

    void TerminalLine(const std::string& text) {
        line.LogReceived(text);
        if (text.empty()) return;
        if (text == "CONNECT") {
            TerminalSend(opt.connectReply, false);
        } else if (text == "TEST") {
            // Marked as a data line, so ShortLines cuts it; the short answers such as OK and READY
            // are passed as false and stay whole.
            TerminalSend(CurrentLine(), true);
        } else if (opt.oldDialect && text.compare(0, 5, "DATA ") == 0) {
            // This test must stand before the one for "DATA n", which would otherwise serve the
            // request. Plain "DATA" has no blank after it and goes on to the next branch.
            TerminalSend("???", false);  // the old terminal knows no record count
        } else if (text == "DATA") {
            StartTransfer(store.lines.size(), true);
        } else if (text.compare(0, 5, "DATA ") == 0 && AllDigits(text.substr(5)) && text.size() <= 12) {
            StartTransfer(static_cast<std::size_t>(std::stoll(text.substr(5))), true);
        } else if (text == "DAY-DATA") {
            StartTransfer(24, true);
        } else if (text == "LAST DATA") {
            // A single record comes without an END line; if the store is empty, nothing is sent.
            StartTransfer(1, false);
        } else if (text == "STOP") {
            if (inTransfer) line.LogEvent("transfer stopped");
            EndTransfer();
        } else if (text == "FAN ON" || text == "FAN OFF") {
            fan = text == "FAN ON";
            TerminalSend("OK", false);
        } else if (text == "CLEAR") {
            store.lines.clear();
            TerminalSend("OK", false);
        } else if (text.compare(0, 4, "SET=") == 0) {
            int n = 0, mode = 0;
            char tail = 0;
            // The extra %c catches trailing text: "SET=3,1" converts two items and is accepted,
            // "SET=3,1x" converts three and gets NG.
            if (std::sscanf(text.c_str() + 4, "%d,%d%c", &n, &mode, &tail) == 2 && n >= 1 && n <= 16 &&
                mode >= 0 && mode <= 2) {
                modes[n] = mode;
                TerminalSend("OK", false);
            } else {
                TerminalSend("NG", false);
            }
        } else if (text.compare(0, 5, "DATE=") == 0) {
            SetDate(text.substr(5));
        } else if (text.compare(0, 5, "TIME=") == 0) {
            SetTime(text.substr(5));
        } else if (text == "+") {
            EndTransfer();
            line.LogEvent("terminal hang-up");
        } else {
            TerminalSend("???", false);
        }
    }

    void SetDate(const std::string& s) {
        int y = 0, mo = 0, d = 0;
        char tail = 0;
        bool ok = false;
        if (opt.oldDialect && s.size() != 8) {
            // the old terminal reads a two-digit year only
        } else if (s.size() == 10 && std::sscanf(s.c_str(), "%4d/%2d/%2d%c", &y, &mo, &d, &tail) == 3) {
            ok = true;
        } else if (s.size() == 8 && std::sscanf(s.c_str(), "%2d/%2d/%2d%c", &y, &mo, &d, &tail) == 3) {
            // A two-digit year starting with 8 or 9 belongs to the 1900s, any other to the 2000s:
            // "97/05/01" is 1997, "03/05/01" is 2003.
            y += (s[0] == '9' || s[0] == '8') ? 1900 : 2000;
            ok = true;
        }
        common::DateTimeRecord now = ClockNow();
        common::DateTimeRecord r = now;
        r.year = static_cast<std::int16_t>(y);
        r.month = static_cast<std::int16_t>(mo);
        r.day = 1;
        // The month is checked before GetDaysInMonth is asked about it, since the tests run from
        // left to right. A bad date is only logged; the terminal sends no answer and the clock
        // stays.
        if (!ok || mo < 1 || mo > 12 || d < 1 || d > common::GetDaysInMonth(r)) {
            line.LogEvent("bad date " + s);
            return;
        }
        r.day = static_cast<std::int16_t>(d);
        // Only the difference is added, so the time of day goes on undisturbed and a later TIME=
        // builds on this date. GrowStore sees the jump on the next tick.
        clockOffset += detail::ToSeconds(r) - detail::ToSeconds(now);
        line.LogEvent("date " + detail::StampText(ClockNow()));
    }

    void SetTime(const std::string& s) {
        int h = 0, mi = 0, sec = 0;
        char tail = 0;
        // The negative tests are needed because %2d accepts a sign, as in "-1". The length of 8
        // demands leading zeros: "09:05:00" is valid, "9:05:00" is not.
        if (s.size() != 8 || std::sscanf(s.c_str(), "%2d:%2d:%2d%c", &h, &mi, &sec, &tail) != 3 || h < 0 ||
            h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59) {
            line.LogEvent("bad time " + s);
            return;
        }
        common::DateTimeRecord now = ClockNow();
        common::DateTimeRecord r = now;
        r.hour = static_cast<std::int16_t>(h);
        r.minute = static_cast<std::int16_t>(mi);
        r.second = static_cast<std::int16_t>(sec);
        clockOffset += detail::ToSeconds(r) - detail::ToSeconds(now);
        line.LogEvent("time " + detail::StampText(ClockNow()));
    }

    // ---- the passing of time ----
    std::optional<Millis> OnTick() {
        // Does whatever has come due and returns the next moment known here, or nothing when
        // neither modem, transfer nor continuous output waits for one.
        std::lock_guard<std::mutex> lock(m);
        const Millis now = Now();
        std::optional<Millis> next;
        GrowStore();
        if (opt.mode == Mode::Modem) {
            if (mstate == ModemState::Dialing) {
                if (now >= dialDue) {
                    mstate = ModemState::Online;
                    carrier = true;
                    // Nothing left over from before the call may become the start of the
                    // terminal's first line. CONNECT then goes out ahead of the terminal's READY,
                    // as the caller must see the carrier first.
                    lineBuf.clear();
                    line.LogEvent("carrier");
                    ModemResult("CONNECT 9600", "1");
                    if (opt.announceReady) TerminalSend(opt.connectReply, false);
                } else {
                    next = dialDue;
                }
            }
            if (mstate == ModemState::Online && plusCount == 3) {
                // The silence is counted from the last '+'. With the default of 500 ms, a byte
                // after 300 ms makes ModemByte release the signs and the escape does not happen.
                if (now - lastPlus >= opt.escapeGuard) {
                    plusCount = 0;
                    mstate = ModemState::OnlineCommand;
                    line.LogReceived("+++");
                    line.LogEvent("escape");
                    ModemResult("OK", "0");
                } else {
                    next = Earliest(next, lastPlus + opt.escapeGuard);
                }
            }
        }
        while (inTransfer && now >= nextLineDue) {
            if (!pending.empty()) {
                // Checked before each line, so with a parameter of 5 a sixth line is never sent.
                // Ending the transfer here also leaves out END.
                if (fault == Fault::DropTransfer && sentInTransfer >= faultParam) {
                    line.LogEvent("line dropped after " + std::to_string(sentInTransfer));
                    EndTransfer();
                    break;
                }
                std::string l = pending.front();
                pending.pop_front();
                TerminalSend(l, true);
                ++sentInTransfer;
                nextLineDue = now + LineGap();
                // With a gap, one tick sends one line, which leaves room for STOP in between. With
                // a gap of 0 the loop goes on until the whole transfer and its END are out.
                if (LineGap().count() > 0) break;
            } else {
                // Reached one gap after the last line, so END is paced like a data line.
                if (sendEnd) TerminalSend("END", false);
                EndTransfer();
            }
        }
        if (inTransfer) next = Earliest(next, nextLineDue);
        if (opt.mode == Mode::Continuous) {
            if (now >= nextContinuous) {
                TerminalSend(CurrentLine(), true);
                // Counting from the due time, not from now, keeps late ticks from adding up: due
                // at 5000 and run at 5030, the next is 6000. If a tick comes only at 7200, the
                // next is set to 8200, so missed lines are not sent in a burst.
                nextContinuous += opt.continuousInterval;
                if (nextContinuous <= now) nextContinuous = now + opt.continuousInterval;
            }
            next = Earliest(next, nextContinuous);
        }
        return next;
    }

    bool LoadRecords(const std::string& path, std::string* error) {
        std::vector<std::string> lines;
        if (!platform::ReadTextLines(path, lines)) {
            if (error) *error = "cannot read " + path;
            return false;
        }
        // Lines are gathered apart and moved into the store only when at least one was found, so a
        // failed load leaves the old records in place.
        RecordStore loaded;
        for (std::string l : lines) {
            while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
            if (l.compare(0, 3, "END") == 0) break;
            if (!l.empty() && l[0] == '?') {
                loaded.lines.push_back(l);
                continue;
            }
            if (!IsDataStamp(l)) continue;
            // Files keep the comma after the last column; the terminal sends none.
            if (!l.empty() && l.back() == ',') l.pop_back();
            loaded.lines.push_back(l);
        }
        if (loaded.lines.empty()) {
            if (error) *error = "no record line in " + path;
            return false;
        }
        store = std::move(loaded);
        TrimStore();
        long long now = ClockSeconds();
        // Taken from the clock, not from the stamps in the file. The next record is added at the
        // terminal's next full hour, and no gap after the file's last record is filled.
        lastStoredHour = now - (((now % 3600) + 3600) % 3600);
        storeReady = true;
        return true;
    }
};

TerminalSim::TerminalSim(TerminalOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// The worker must have ended before Impl is destroyed, since its callbacks use it.
TerminalSim::~TerminalSim() { Stop(); }

bool TerminalSim::OpenPty(std::string* error) { return impl_->line.OpenPty(error); }

bool TerminalSim::OpenDevice(const std::string& path, std::string* error) {
    return impl_->line.OpenDevice(path, impl_->opt.baud, error);
}

std::string TerminalSim::Path() const { return impl_->line.Path(); }

bool TerminalSim::PrepareStore(std::string* error) {
    std::lock_guard<std::mutex> lock(impl_->m);
    // A store that was loaded or generated earlier is kept, also when Start is called again after
    // Stop.
    if (impl_->storeReady) return true;
    if (!impl_->opt.recordsFile.empty()) return impl_->LoadRecords(impl_->opt.recordsFile, error);
    // Reading the clock here starts it if nothing did before. A negative hour count is treated as
    // 0.
    impl_->Generate(std::max(0, impl_->opt.generateHours), impl_->ClockSeconds());
    return true;
}

bool TerminalSim::LoadRecords(const std::string& path, std::string* error) {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->LoadRecords(path, error);
}

void TerminalSim::GenerateRecords(int hours, const common::DateTimeRecord& last) {
    std::lock_guard<std::mutex> lock(impl_->m);
    // If `last` lies up to 48 hours behind the terminal's clock and growth is on, the next tick
    // fills the hours in between; a `last` further back or ahead leaves the gap.
    impl_->Generate(std::max(0, hours), detail::ToSeconds(last));
}

RecordStore TerminalSim::Store() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->store;
}

bool TerminalSim::Start(std::string* error) {
    if (impl_->line.Running()) return true;
    // PrepareStore takes the mutex itself, so it has to run before the lock below.
    if (!PrepareStore(error)) return false;
    if (!impl_->line.IsOpen() && !impl_->line.OpenPty(error)) return false;
    {
        std::lock_guard<std::mutex> lock(impl_->m);
        impl_->EnsureClock();
        // Set anew at each start, so the first continuous line comes one full interval after it
        // and not at once.
        impl_->nextContinuous = Impl::Now() + impl_->opt.continuousInterval;
    }
    return impl_->line.Start(error);
}

// No lock is taken here: the worker may be waiting for the mutex in a callback, and joining it
// while holding the mutex would never end.
void TerminalSim::Stop() { impl_->line.Stop(); }

bool TerminalSim::Running() const { return impl_->line.Running(); }

void TerminalSim::SetFault(Fault fault, int param) {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->fault = fault;
    impl_->faultParam = param;
}

bool TerminalSim::SendRaw(const std::string& bytes) {
    if (!impl_->line.IsOpen()) return false;
    // Goes straight to the line, so neither the fault nor the waiting echo plays a part.
    impl_->line.Send(bytes);
    return true;
}

std::vector<LogEntry> TerminalSim::Log() const { return impl_->line.Log(); }
std::vector<LogEntry> TerminalSim::TakeLog() { return impl_->line.TakeLog(); }
std::vector<std::string> TerminalSim::ReceivedLines() const { return impl_->line.ReceivedLines(); }
std::string TerminalSim::SentBytes() const { return impl_->line.SentBytes(); }
std::string TerminalSim::ReceivedBytes() const { return impl_->line.ReceivedBytes(); }
void TerminalSim::ClearLog() { impl_->line.ClearLog(); }

bool TerminalSim::WaitForReceived(const std::string& text, Millis timeout) const {
    return impl_->line.WaitForReceived(text, timeout);
}

bool TerminalSim::WaitForSentCount(std::size_t count, Millis timeout) const {
    return impl_->line.WaitForSentCount(count, timeout);
}

std::string TerminalSim::LastDialled() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->dialled;
}

char TerminalSim::DialMethod() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->method;
}

bool TerminalSim::CarrierUp() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->carrier;
}

bool TerminalSim::FanOn() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->fan;
}

int TerminalSim::MeasuringMode(int n) const {
    std::lock_guard<std::mutex> lock(impl_->m);
    // The range check keeps the index inside the array; a number outside 1 to 16 gives the same -1
    // as a mode never set.
    return (n >= 1 && n <= 16) ? impl_->modes[n] : -1;
}

common::DateTimeRecord TerminalSim::TerminalTime() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->ClockNow();
}

std::string TerminalSim::CurrentLine() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->CurrentLine();
}

common::DateTimeRecord TerminalSim::TerminalTimeAt(Millis at) const {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->EnsureClock();
    // The present offset is used for any `at`, also for a moment before a DATE= or TIME= arrived.
    return detail::FromSeconds(impl_->clockBase + impl_->ElapsedSeconds(at) + impl_->clockOffset);
}

Millis TerminalSim::NextSecondEdge(Millis after) const {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->EnsureClock();
    // The +1 makes the result later than `after` even when `after` lies right on an edge. At rate
    // 1, 2300 ms after the clock's start gives the edge at 3000 ms.
    return impl_->EdgeOf(impl_->ElapsedSeconds(after) + 1);
}

}  // namespace sim
