// The GPS receiver's frame decoder over a byte stream: frames one after the other as the port
// delivers them, the position message and its columns in a record line.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "comm/gps.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    auto next = [&]() -> int { return at < size ? data[at++] : -1; };
    std::string line(189, ' ');
    for (std::size_t c = 20 + 3; c < line.size(); c += 7) line[c] = ',';
    const std::string commas = line;
    while (at < size) {
        const std::size_t before = at;
        comm::GpsFrame frame;
        const comm::GpsFrameStatus status = comm::DecodeGpsFrame(next, frame);
        Check(at > before || status == comm::GpsFrameStatus::Timeout);
        Check(frame.size <= comm::kGpsFrameCapacity);
        if (status == comm::GpsFrameStatus::Timeout) break;
        if (status != comm::GpsFrameStatus::Valid) continue;
        std::uint8_t x = 0;
        for (std::size_t i = 1; i < frame.size; ++i) x ^= frame.data[i];
        Check(x == 0);
        comm::GpsPosition p;
        if (!comm::ParsePositionMessage(frame, p)) continue;
        comm::WriteGpsColumns(line, p);
        Check(line.size() == 189);
        // Only the seven 6-character columns change: every other byte, the commas included, stays.
        for (std::size_t i = 0; i < line.size(); ++i) {
            const bool inColumn = i >= comm::kGpsSpeedOffset && i < comm::kGpsFirstSecOffset + 6 &&
                                  (i - comm::kGpsSpeedOffset) % 7 < 6;
            if (!inColumn) Check(line[i] == commas[i]);
        }
        const comm::DegMinSec a = comm::ArcSecondsToDegMin(p.firstAngle);
        Check(a.sec100 > -6000 && a.sec100 < 6000);
    }
    std::string shortLine(100, ' ');
    comm::GpsPosition any;
    comm::WriteGpsColumns(shortLine, any);
    Check(shortLine == std::string(100, ' '));
    return 0;
}
