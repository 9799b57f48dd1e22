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

}  // namespace

std::optional<double> ReadKpMarkerText(std::string_view text, KpLandmarks& marks) {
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
            if (line.size() > 19) offset = common::ParseNumber(line.substr(19));
            continue;
        }
        const std::size_t comma = line.size() > 17 ? line.find(',', 17) : std::string_view::npos;
        common::DateTimeRecord time;
        if (comma == std::string_view::npos || !ParseRecordTime(line, time)) continue;
        KpLandmark& mark = marks.marks[static_cast<std::size_t>(count)];
        mark.time = time;
        const std::string after(line.substr(comma + 1));
        mark.kp = common::StrToDoubleC(after.c_str(), nullptr);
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
