#include "store/monthtable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "common/datetime.h"
#include "common/messages.h"
#include "platform/files.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/conversions.h"
#include "store/recordtable.h"

namespace store {
namespace {

constexpr int kUnknownChannels = -32767;

std::size_t ValueIndex(int day, int hour, int channel) {
    return (static_cast<std::size_t>(day) * kMonthHours + static_cast<std::size_t>(hour)) * kChannels +
           static_cast<std::size_t>(channel);
}
std::size_t FlagIndex(int day, int hour) { return static_cast<std::size_t>(day) * kMonthHours + static_cast<std::size_t>(hour); }

bool EndsLine(std::string_view s, std::size_t i) {
    return i >= s.size() || s[i] == '\0' || s[i] == '\r' || s[i] == '\n';
}

// A field of an hourly line: missing when empty or ending in a blank, else a number.
double HourlyFieldValue(std::string_view field) {
    if (field.empty() || field.back() == ' ') return kMissing;
    const double v = ParseFieldNumber(field);
    return std::isfinite(v) ? v : kMissing;
}

bool HasPointAt1To3(std::string_view field) {
    for (std::size_t i = 1; i <= 3 && i < field.size(); ++i)
        if (field[i] == '.') return true;
    return false;
}

bool StartsWithEnd(std::string_view line) { return line.size() >= 3 && line.compare(0, 3, "END") == 0; }

struct HourlyMonthTable {
    std::array<MonthSlot, 2> slots;
    std::array<float, kMonthDays * kMonthHours * kChannels> blankMonth;
    int slot = 0;
    int lineCount = 0;
    HourlyMonthTable() { blankMonth.fill(static_cast<float>(kMissing)); }
};

HourlyMonthTable& Month() {
    // 250 kB: on the heap, made on first use.
    static std::unique_ptr<HourlyMonthTable> table = std::make_unique<HourlyMonthTable>();
    return *table;
}

MonthSlot& Selected() { return Month().slots[static_cast<std::size_t>(Month().slot)]; }

}  // namespace

// --- a slot -------------------------------------------------------------------------------------

MonthSlot::MonthSlot() {
    values.fill(static_cast<float>(kMissing));
    // No hour is present until a line for it was stored.
    presence.fill(kHourAbsent);
}

double MonthSlot::Value(int day, int hour, int channel) const {
    if (!InRange(day, hour) || channel < 0 || channel >= kChannels) return kMissing;
    return values[ValueIndex(day, hour, channel)];
}

void MonthSlot::SetValue(int day, int hour, int channel, double value) {
    if (!InRange(day, hour) || channel < 0 || channel >= kChannels) return;
    values[ValueIndex(day, hour, channel)] = static_cast<float>(value);
}

std::int16_t MonthSlot::Flag(int day, int hour) const {
    return InRange(day, hour) ? presence[FlagIndex(day, hour)] : kHourAbsent;
}

void MonthSlot::SetFlag(int day, int hour, std::int16_t flag) {
    if (InRange(day, hour)) presence[FlagIndex(day, hour)] = flag;
}

// --- reading hourly lines -----------------------------------------------------------------------

void ParseHourlyValues(std::string_view line, int d, int h, int channelCount, const settings::SiteRecord& site,
                       MonthSlot& slot) {
    ChannelValues raw = MissingValues();
    const bool old = channelCount != 12 && channelCount != 28;
    const int set = channelCount > 12 ? kChannels : 12;
    const std::size_t comma = line.find(',', IsCurrentForm(line) ? 19 : 17);
    if (comma != std::string_view::npos) {
        std::size_t pos = comma + 1;
        int q = 0;
        for (int j = 0; j < channelCount && q < kChannels; ++j) {
            const std::size_t start = pos;
            while (pos - start < kFieldMax && !EndsLine(line, pos) && line[pos] != ',') ++pos;
            const std::string_view field = line.substr(start, pos - start);
            double& value = raw[static_cast<std::size_t>(q)];
            value = HourlyFieldValue(field);
            if (old) {
                if (q == 0 || q == 9) {
                    value = DirectionCodeToDegrees(value);
                } else if ((q == 4 || q == 7) && q + 1 < kChannels) {
                    // The old form has one field for two columns: a '.' early in it tells which.
                    if (HasPointAt1To3(field)) {
                        raw[static_cast<std::size_t>(q + 1)] = kMissing;
                    } else {
                        raw[static_cast<std::size_t>(q + 1)] = value;
                        value = kMissing;
                    }
                    ++q;
                }
            }
            ++q;
            if (EndsLine(line, pos)) break;
            ++pos;  // the comma, or the 21st character of a field that had none
        }
    }
    for (int i = 0; i < set; ++i) {
        const int src = SourceColumn(site, i, false);
        const double v = src >= 0 ? raw[static_cast<std::size_t>(src)] : kMissing;
        slot.SetValue(d, h, i, ConvertChannelValue(site.channels[static_cast<std::size_t>(i)], v));
    }
}

bool MonthTableHolds(const common::DateTimeRecord& t) { return t.day >= 1 && t.day <= 31 && t.hour >= 1 && t.hour <= 24; }

short StoreHourlyLine(std::string_view line, int channelCount, const settings::SiteRecord& site, MonthSlot& slot,
                      int& lineCount) {
    common::DateTimeRecord t;
    if (!ParseRecordTime(line, t) || !MonthTableHolds(t)) return -1;
    ++lineCount;
    slot.SetFlag(t.day - 1, t.hour - 1, kHourPresent);
    ParseHourlyValues(line, t.day - 1, t.hour - 1, channelCount, site, slot);
    return 0;
}

MonthFillResult FillMonthSlot(std::string_view text, const settings::SiteRecord& site, MonthSlot& slot,
                              RecordTable* records, const LoadControl& control) {
    MonthFillResult r;
    const RecordParser parser(site);
    int channels = kUnknownChannels;
    LinePieces pieces(text);
    LinePiece piece;
    while (pieces.Next(piece)) {
        if ((r.stored & 0xff) == 0xff && control.Cancelled()) {
            r.cancelled = true;
            return r;
        }
        if (StartsWithEnd(piece.text)) break;
        if (channels == kUnknownChannels) r.channels = channels = DetectChannelCount(piece.text);
        if (piece.continuation || StoreHourlyLine(piece.text, channels, site, slot, r.stored) != 0) {
            r.refused = true;
            break;
        }
        // An hourly line is a record too (its hour lies in 1..24).
        if (records && !AddRecordLine(piece.text, parser, records->records.emplace_back()))
            records->records.pop_back();
    }
    return r;
}

void ZeroSmallSnowInSlot(MonthSlot& slot, int snowChannel, std::int16_t keepSmallSnow) {
    if (snowChannel < 0 || snowChannel >= kChannels) return;
    for (int d = 0; d < kMonthDays; ++d)
        for (int h = 0; h < kMonthHours; ++h)
            if (slot.Flag(d, h) == kHourPresent)
                slot.SetValue(d, h, snowChannel, settings::SmallSnowDepth(slot.Value(d, h, snowChannel), keepSmallSnow));
}

void IncMonthYm(std::int16_t& year, std::int16_t& month) {
    ++month;
    if (month == 13) {
        month = 1;
        ++year;
    }
    if (year == 100) year = 0;
}

std::string NextMonthFileName(const std::string& path) {
    if (path.size() < 8) return {};
    const std::string_view tail = std::string_view(path).substr(path.size() - 8);
    std::int16_t year = common::ParseTwoDigits(tail.substr(0, 2));
    std::int16_t month = common::ParseTwoDigits(tail.substr(2, 2));
    IncMonthYm(year, month);
    char name[32];
    std::snprintf(name, sizeof name, "%02d%02d.DAT", year, month);
    return path.substr(0, path.size() - 8) + name;
}

// --- the table in use ---------------------------------------------------------------------------

void SelectCurrentMonthSlot() { Month().slot = 0; }
void SelectNextMonthSlot() { Month().slot = 1; }
int SelectedMonthSlot() { return Month().slot; }

void InitBlankMonthTable() { Month().blankMonth.fill(static_cast<float>(kMissing)); }

double GetHourlyValue(int day, int hour, int channel) { return Selected().Value(day, hour, channel); }

void SetHourlyValue(int day, int hour, int channel, double value) { Selected().SetValue(day, hour, channel, value); }

std::int16_t GetHourFlag(int day, int hour) { return Selected().Flag(day, hour); }

int CheckHourData(int day, int hour, int firstChannel, const settings::SiteRecord& site) {
    const int last = firstChannel == 0 ? 11 : std::min(firstChannel + 7, kChannels - 1);
    for (int c = std::max(firstChannel, 0); c <= last; ++c) {
        const double v = MaskUnusedChannel(site.channels[static_cast<std::size_t>(c)], GetHourlyValue(day, hour, c));
        if (v != kMissing) return 0;
    }
    return static_cast<int>(kMissing);
}

int CheckHourData(int day, int hour, int firstChannel) {
    return CheckHourData(day, hour, firstChannel, settings::CurrentSite()->record);
}

int MonthLineCount() { return Month().lineCount; }
void SetMonthLineCount(int count) { Month().lineCount = count; }

void InstallMonthSlot(int slot, const MonthSlot& month) {
    if (slot < 0 || slot > 1) return;
    Month().slots[static_cast<std::size_t>(slot)] = month;
    Month().slot = slot;
}

const MonthSlot& GetMonthSlot(int slot) { return Month().slots[slot == 1 ? 1 : 0]; }

void PrepareNextMonthSlot() {
    HourlyMonthTable& m = Month();
    m.slot = 1;
    m.slots[1].presence.fill(kHourAbsent);
    m.slots[1].values = m.blankMonth;
}

short StoreHourlyLine(std::string_view line, int channelCount) {
    const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();
    return StoreHourlyLine(line, channelCount, site->record, Selected(), Month().lineCount);
}

short ReadNextMonthFile(const std::string& path) {
    const std::string next = NextMonthFileName(path);
    PrepareNextMonthSlot();
    if (next.empty()) return -1;
    const std::size_t slash = next.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : next.substr(0, slash + 1);
    const std::optional<std::string> found = platform::FindFileNoCase(folder, next.substr(slash + 1));
    std::string text;
    if (!found || !platform::ReadWholeFile(*found, text)) return -1;
    const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();
    const MonthFillResult r = FillMonthSlot(text, site->record, Month().slots[1], nullptr, LoadControl{});
    Month().lineCount += r.stored;
    if (r.refused) {
        common::err_disp("翌月データファイル読み取り　エラー");
        return -1;
    }
    return 0;
}

void InstallMonthTableAccess() {
    common::SetMonthTableAccess({[] { return static_cast<long>(MonthLineCount()); }, [] { SelectCurrentMonthSlot(); }});
}

void ResetMonthTable() {
    HourlyMonthTable& m = Month();
    for (MonthSlot& s : m.slots) {
        s.values.fill(static_cast<float>(kMissing));
        s.presence.fill(kHourAbsent);
    }
    m.blankMonth.fill(static_cast<float>(kMissing));
    m.slot = 0;
    m.lineCount = 0;
}

}  // namespace store
