/*
 * Carries the graph settings from the shared window, header lines and site record into a dialog's
 * plain copy, back again, and on to disk. The Store functions change only the state in memory, and
 * SaveGraphSettings writes what that state holds, so a Store has to come first. Channels are found
 * through slotChannel, which the drawing fills, so the scales edited are those of the graphs drawn
 * last.
 */
#include "review/graphdialogs.h"

#include "common/formatting.h"
#include "common/messages.h"
#include "platform/files.h"
#include "review/graphs.h"
#include "review/kpfiles.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"

namespace review {
namespace {

bool IsChannel(int c) { return c >= 0 && c < settings::kChannels; }

// Slots are stored in order, so when two of them show the same channel the fields of the later
// slot stay.
void StoreCommon(const GraphDialogFields& f) {
    GraphHeaderLines& h = HeaderLines();
    h.line[0] = f.header1;
    h.line[1] = f.header2;
    const GraphWindow& w = Graph();
    settings::ModifySite([&](settings::SiteRecord& rec) {
        for (int g = 0; g < 3; ++g) {
            const int c = w.slotChannel[static_cast<std::size_t>(g)];
            if (!IsChannel(c)) continue;
            settings::ChannelRecord& ch = rec.channels[static_cast<std::size_t>(c)];
            // The dialogs refuse what 16 bits do not hold.
            ch.scaleMax = static_cast<std::int16_t>(f.max[static_cast<std::size_t>(g)]);
            ch.scaleMin = static_cast<std::int16_t>(f.min[static_cast<std::size_t>(g)]);
        }
    });
    h.line[2] = f.footer1;
    h.line[3] = f.footer2;
}

}  // namespace

GraphDialogFields InitGraphDialogFields() {
    GraphDialogFields f;
    const GraphHeaderLines& h = HeaderLines();
    f.header1 = h.line[0];
    f.header2 = h.line[1];
    f.footer1 = h.line[2];
    f.footer2 = h.line[3];
    const GraphWindow& w = Graph();
    const auto site = settings::CurrentSite();
    for (int g = 0; g < 3; ++g) {
        const int c = w.slotChannel[static_cast<std::size_t>(g)];
        if (!IsChannel(c)) continue;
        const settings::ChannelRecord& ch = site->record.channels[static_cast<std::size_t>(c)];
        f.max[static_cast<std::size_t>(g)] = ch.scaleMax;
        f.min[static_cast<std::size_t>(g)] = ch.scaleMin;
        f.names[static_cast<std::size_t>(g)] = ch.name;
        common::TrimTrailingBlanks(f.names[static_cast<std::size_t>(g)]);
    }
    f.rangeStart = w.kpStart;
    // The end is exclusive: rows from km 12 to km 30 give kpStart 12 and kpSpan 19, shown as 12 to
    // 31.
    f.rangeEnd = w.kpStart + w.kpSpan;
    f.rangeStartText = FormatHourMinute(w.timeStart);
    f.rangeEndText = FormatHourMinute(w.timeStart + w.timeSpan);
    return f;
}

void StoreKpGraphFields(const GraphDialogFields& f) {
    StoreCommon(f);
    GraphWindow& w = Graph();
    w.kpStart = f.rangeStart;
    const long span = static_cast<long>(f.rangeEnd) - f.rangeStart;
    // A range that ends at or before its start becomes 1 km: 30 to 12 gives kpStart 30 and kpSpan
    // 1.
    w.kpSpan = span <= 0 ? 1 : static_cast<std::int32_t>(span);
}

void StoreTimeGraphFields(const GraphDialogFields& f) {
    StoreCommon(f);
    GraphWindow& w = Graph();
    w.timeStart = ParseHourMinute(f.rangeStartText);
    int span = ParseHourMinute(f.rangeEndText) - w.timeStart;
    // 22:00 to 02:00 gives 7200 - 79200 = -72000, and a day more makes it 14400, four hours.
    if (span < 0) span += 86400;
    w.timeSpan = span == 0 ? 1 : span;
}

int RewriteKpFileHeader() {
    const std::string& path = KpFilePath();
    if (path.empty()) return -1;
    std::string old;
    if (platform::ReadFileWhole(path, old) != 0) return -1;
    // The rows after the six header lines stay as they are, byte for byte.
    std::size_t rows = 0;
    // A file with fewer than six lines leaves rows at its end, so it comes out as the header lines
    // alone.
    for (int k = 0; k < 6 && rows < old.size(); ++k) {
        const std::size_t nl = old.find('\n', rows);
        rows = nl == std::string::npos ? old.size() : nl + 1;
    }
    std::string text;
    text.reserve(old.size() + 1024);
    for (const std::string& line : HeaderLines().line) text += line + "\r\n";
    text.append(old, rows, std::string::npos);
    return platform::WriteWholeFile(path, text) == 0 ? 0 : -1;
}

int SaveGraphSettings() {
    // The header goes first: if it fails, the site files are not touched; if the site files fail,
    // the KP file already has its new header.
    if (RewriteKpFileHeader() != 0) return -1;
    if (settings::SaveSiteFile(settings::kSiteListFile) != 0) {
        common::err_disp("観測情報を保存できません（観測地点ファイルまたは観測地点リスト kessit.dat）。");
        return -1;
    }
    return 0;
}

}  // namespace review
