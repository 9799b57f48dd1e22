// The GPS receiver on a simulated serial line.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/terminal-sim/simline.h"
#include "tools/terminal-sim/terminalsim.h"

namespace sim {

namespace {

// Plays a GPS receiver that sends its position at a fixed interval in binary frames and obeys two
// command frames that switch this output on and off. SimLine carries the bytes and keeps the log;
// it calls OnBytes with input, which a small state machine splits into text and frames, and
// OnTick, which sends a frame when one is due. Impl's mutex guards the position, the output flag,
// the schedule and the parser state, which the public methods and these callbacks share.
constexpr char kDle = 0x10;
constexpr char kEtx = 0x03;
constexpr std::size_t kMaxFrame = 512;  // longer input is no frame of ours: dropped
constexpr std::size_t kMaxText = 512;

// Appends the low byte first: 0x0102 in two bytes becomes 02 01. Negative numbers come in cast to
// unsigned, which keeps their two's complement bits.
void PutLe(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// The unit is 1/256 of an arc second, so one degree is 921600 units and 180 degrees still fit in
// 32 bits.
std::int32_t AngleUnits(double degrees) {
    return static_cast<std::int32_t>(std::lround(degrees * 3600.0 * 256.0));
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, out.empty() ? "%02x" : " %02x", c);
        out += buf;
    }
    return out;
}

}  // namespace

// Each DLE inside the data is doubled, so a data byte pair 10 03 cannot be taken for the end mark.
// Data 61 10 03 goes out as 10 61 10 10 03 10 03.
std::string EncodeGpsFrame(const std::string& data) {
    std::string out(1, kDle);
    for (char c : data) {
        out += c;
        if (c == kDle) out += kDle;
    }
    out += kDle;
    out += kEtx;
    return out;
}

// XOR of all bytes but the first, so the message must be complete except for its check byte.
unsigned char GpsCheck(const std::string& dataWithoutCheck) {
    unsigned char x = 0;
    for (std::size_t i = 1; i < dataWithoutCheck.size(); ++i) x ^= static_cast<unsigned char>(dataWithoutCheck[i]);
    return x;
}

// Builds 18 bytes of unframed data; EncodeGpsFrame must still wrap them. The order and width of
// the fields are the wire format.
std::string GpsPositionMessage(const GpsPosition& p) {
    std::string d = "61";
    d += '\0';  // not used by the reader
    PutLe(d, static_cast<std::uint32_t>(AngleUnits(p.latitude)), 4);
    PutLe(d, static_cast<std::uint32_t>(AngleUnits(p.longitude)), 4);
    // Clamped before narrowing, so an altitude out of range stays at the limit instead of changing
    // sign.
    int alt = std::clamp(p.altitude, -32768, 32767);
    PutLe(d, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(alt))), 2);
    PutLe(d, static_cast<std::uint32_t>(std::clamp(p.speed, 0, 65535)), 2);
    double turns = std::fmod(p.course, 360.0);
    if (turns < 0) turns += 360.0;
    // A full turn is 65536 units: 90 degrees give 16384, and -90 becomes 270 and gives 49152. The
    // mask turns a course such as 359.999, which rounds up to 65536, into 0.
    PutLe(d, static_cast<std::uint32_t>(std::lround(turns / 360.0 * 65536.0)) & 0xffff, 2);
    d += static_cast<char>(GpsCheck(d));
    return d;
}

struct GpsSim::Impl {
    // FrameDle means a DLE was just read inside a frame; the next byte decides whether it was data
    // or the end mark.
    enum class In { Text, Frame, FrameDle };

    GpsOptions opt;
    SimLine line;
    mutable std::mutex m;
    GpsPosition pos;
    bool outputOn;
    Millis nextFrame{0};
    In in = In::Text;
    std::string frame;
    std::string text;

    explicit Impl(GpsOptions o) : opt(o), outputOn(o.outputOn) {
        // The callbacks capture this, so an Impl must stay at one address; GpsSim holds it through
        // a unique_ptr.
        line.onBytes = [this](const std::string& b) { OnBytes(b); };
        line.onTick = [this] { return OnTick(); };
    }

    // The parser state outlives the call, so a frame or text line may arrive split over several
    // reads.
    void OnBytes(const std::string& bytes) {
        std::lock_guard<std::mutex> lock(m);
        for (char c : bytes) {
            switch (in) {
            case In::Text:
                if (c == kDle) {
                    // A DLE also ends text that had no line end, so that text is logged before the
                    // frame begins.
                    if (!text.empty()) EndText();
                    in = In::Frame;
                    frame.clear();
                } else if (c == '\r' || c == '\n') {
                    if (!text.empty()) EndText();
                } else if (text.size() < kMaxText) {
                    text += c;
                }
                break;
            case In::Frame:
                if (c == kDle) {
                    in = In::FrameDle;
                } else if (frame.size() < kMaxFrame) {
                    frame += c;
                } else {
                    line.LogEvent("frame too long");
                    in = In::Text;
                }
                break;
            case In::FrameDle:
                if (c == kDle) {
                    frame += kDle;
                    in = In::Frame;
                } else if (c == kEtx) {
                    EndFrame();
                    in = In::Text;
                } else {
                    line.LogEvent("bad DLE in frame");
                    in = In::Text;
                }
                break;
            }
        }
    }

    void EndText() {
        line.LogReceived(text);
        text.clear();
    }

    // Called with m held. The frame here is already stripped of its DLE framing and doubling.
    void EndFrame() {
        line.LogReceived("frame " + Hex(frame));
        if (frame == "611") {
            // Output switched on is due at once, while a repeated command leaves the running
            // schedule alone.
            if (!outputOn) nextFrame = platform::GetClock().Now();
            outputOn = true;
            line.LogEvent("output on");
        } else if (frame == "600") {
            outputOn = false;
            line.LogEvent("output off");
        } else {
            line.LogEvent("unknown frame");
        }
    }

    // Returns when the next frame is due, or nothing while output is off.
    std::optional<Millis> OnTick() {
        std::lock_guard<std::mutex> lock(m);
        if (!outputOn) return std::nullopt;
        Millis now = platform::GetClock().Now();
        if (now >= nextFrame) {
            line.Send(EncodeGpsFrame(GpsPositionMessage(pos)));
            nextFrame += opt.interval;
            // Steps from the due time keep the rhythm free of drift. With an interval of 1000, a
            // frame due at 5000 and sent at 5003 is followed at 6000; if sent at 7500, the next is
            // due at 8500 and the missed ones are skipped.
            if (nextFrame <= now) nextFrame = now + opt.interval;
        }
        return nextFrame;
    }
};

GpsSim::GpsSim(GpsOptions options) : impl_(std::make_unique<Impl>(options)) {}
// Stops the line while the mutex and buffers its callbacks use still exist.
GpsSim::~GpsSim() { Stop(); }

bool GpsSim::OpenPty(std::string* error) { return impl_->line.OpenPty(error); }
bool GpsSim::OpenDevice(const std::string& path, std::string* error) {
    return impl_->line.OpenDevice(path, impl_->opt.baud, error);
}
std::string GpsSim::Path() const { return impl_->line.Path(); }

// Does nothing if already running, and opens a pseudo-terminal if no line was opened before.
bool GpsSim::Start(std::string* error) {
    if (impl_->line.Running()) return true;
    if (!impl_->line.IsOpen() && !impl_->line.OpenPty(error)) return false;
    {
        std::lock_guard<std::mutex> lock(impl_->m);
        // Set before the line starts, so the first frame is due immediately and not counted from
        // construction.
        impl_->nextFrame = platform::GetClock().Now();
    }
    return impl_->line.Start(error);
}

void GpsSim::Stop() { impl_->line.Stop(); }

void GpsSim::SetPosition(const GpsPosition& p) {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->pos = p;
}

GpsPosition GpsSim::Position() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->pos;
}

bool GpsSim::OutputOn() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->outputOn;
}

// Sends the bytes as given, without framing or check byte, so malformed input can be tried on the
// reader.
bool GpsSim::SendRaw(const std::string& bytes) {
    if (!impl_->line.IsOpen()) return false;
    impl_->line.Send(bytes);
    return true;
}

std::vector<LogEntry> GpsSim::Log() const { return impl_->line.Log(); }
std::vector<LogEntry> GpsSim::TakeLog() { return impl_->line.TakeLog(); }
std::vector<std::string> GpsSim::ReceivedLines() const { return impl_->line.ReceivedLines(); }
std::string GpsSim::SentBytes() const { return impl_->line.SentBytes(); }
void GpsSim::ClearLog() { impl_->line.ClearLog(); }

bool GpsSim::WaitForReceived(const std::string& text, Millis timeout) const {
    return impl_->line.WaitForReceived(text, timeout);
}

bool GpsSim::WaitForSentCount(std::size_t count, Millis timeout) const {
    return impl_->line.WaitForSentCount(count, timeout);
}

}  // namespace sim
