#include "store/kpmarkers.h"

#include <memory>

#include "platform/cp932.h"
#include "platform/files.h"
#include "store/dataline.h"
#include "common/formatting.h"

namespace store {
namespace {

KpLandmarks& Marks() {
    static std::unique_ptr<KpLandmarks> marks = std::make_unique<KpLandmarks>();
    return *marks;
}

// The first characters of a refused line, for the error log.
std::string Refusal(const char* what, std::string_view line) {
    return std::string(what) + " " + std::string(line.substr(0, 40));
}

}  // namespace

bool KpInRange(double km) { return km >= kKpMinKm && km <= kKpMaxKm; }
bool VisibilityOffsetInRange(double mv) { return mv >= kVisibilityOffsetMinMv && mv <= kVisibilityOffsetMaxMv; }

std::optional<double> ReadKpMarkerText(std::string_view text, KpLandmarks& marks, std::vector<std::string>* refused) {
    std::optional<double> offset;
    int count = 0;
    bool first = true;
    std::size_t start = 0;
    while (start < text.size() && count < kMaxLandmarks) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = nl == std::string_view::npos ? text.size() : nl + 1;

        if (first) {
            first = false;
            // The label takes bytes 0..18; the number ends at the comma of ",LP".
            if (line.size() > 19) {
                offset = common::ParseNumber(line.substr(19));
                // A number no offset can be would make every visibility of the file none.
                if (!VisibilityOffsetInRange(*offset)) {
                    if (refused) refused->push_back(Refusal("KPファイル 視程オフセット範囲外", line.substr(19)));
                    offset = 0.0;
                }
            }
            continue;
        }
        const std::size_t comma = line.size() > 17 ? line.find(',', 17) : std::string_view::npos;
        common::DateTimeRecord time;
        if (comma == std::string_view::npos || !ParseRecordTime(line, time)) continue;
        const std::string after(line.substr(comma + 1));
        const double kp = common::StrToDoubleC(after.c_str(), nullptr);
        // A KP no road has would carry over into every record after the mark.
        if (!KpInRange(kp)) {
            if (refused) refused->push_back(Refusal("KPファイル KP範囲外", line));
            continue;
        }
        KpLandmark& mark = marks.marks[static_cast<std::size_t>(count)];
        mark.time = time;
        mark.kp = kp;
        const std::size_t second = line.find(',', comma + 1);
        mark.name = second == std::string_view::npos
                        ? std::string()
                        : std::string(platform::Cp932Cut(line.substr(second + 1), kLandmarkNameBytes));
        ++count;
    }
    marks.count = static_cast<std::int16_t>(count);
    return offset;
}

std::optional<std::string> FindKpMarkerFile(const std::string& dataPath) {
    if (dataPath.size() < 3) return std::nullopt;
    const std::string name = dataPath.substr(0, dataPath.size() - 3) + "kp";
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
    return platform::FindFileNoCase(folder, name.substr(slash == std::string::npos ? 0 : slash + 1));
}

const KpLandmarks& CurrentKpLandmarks() { return Marks(); }

void InstallKpLandmarks(const KpLandmarks& marks) { Marks() = marks; }

void ResetKpLandmarks() { Marks() = KpLandmarks{}; }

}  // namespace store
