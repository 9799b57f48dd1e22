#include "reports/reportcommon.h"

#include <algorithm>
#include <cstdio>

#include "common/datetime.h"
#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/formatting.h"
#include "common/messages.h"
#include "common/report.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/conversions.h"
#include "store/datafile.h"
#include "store/dataline.h"
#include "store/monthtable.h"
#include "store/recordtable.h"

namespace reports {

ReportState::ReportState() {
    channels.fill(-1);
    for (int i = 0; i < kExtraChannels; ++i) extra[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 12);
}

ReportMonth::ReportMonth() : slot(std::make_unique<store::MonthSlot>()) {}
ReportMonth::~ReportMonth() = default;
ReportMonth::ReportMonth(ReportMonth&&) noexcept = default;
ReportMonth& ReportMonth::operator=(ReportMonth&&) noexcept = default;

bool ReadReportMonth(const std::string& path, ReportMonth& month) {
    month.loaded = store::ReadMonthDataFile(path, *month.slot, &month.channels) == 0;
    return month.loaded;
}

// --- the month of a path ----------------------------------------------------------------------

bool ReportYearMonth(const std::string& path, std::int16_t& yy, std::int16_t& mm) {
    yy = mm = -1;
    if (path.size() < 8) return false;
    const std::string_view tail = std::string_view(path).substr(path.size() - 8);
    yy = common::ParseTwoDigits(tail.substr(0, 2));
    mm = common::ParseTwoDigits(tail.substr(2, 2));
    return true;
}

int ReportMonthDays(std::int16_t yy, std::int16_t mm) {
    if (mm < 1 || mm > 12) return kDays;
    common::DateTimeRecord r;
    r.year = yy;
    r.month = mm;
    return common::GetDaysInMonth(r);
}

std::string ReportMonthFile(const std::string& path, int yy, int mm) {
    if (path.size() < 8) return path;
    return path.substr(0, path.size() - 8) + Printf("%02d%02d.DAT", yy, mm);
}

namespace {
std::string ReplaceTail(const std::string& path, std::size_t n, const std::string& tail) {
    return path.substr(0, path.size() >= n ? path.size() - n : 0) + tail;
}
}  // namespace

std::string DailyReportFile(const std::string& path, int day) { return ReplaceTail(path, 4, Printf("%02d.dop", day)); }
std::string MonthlyReportFile(const std::string& path) { return ReplaceTail(path, 4, ".mop"); }
std::string AnnualReportFile(const std::string& path) { return ReplaceTail(path, 6, ".yop"); }

// --- preparation helpers ----------------------------------------------------------------------

bool ReadReportConditions(const common::ConditionFileShape& shape, std::int16_t* values, const char* message) {
    std::string code = settings::CurrentSite()->record.settings.siteCode;
    common::TrimTrailingBlanks(code);
    if (common::ReadConditionFile(shape.name, code, values, shape.values) == 0) return true;
    if (message) common::err_disp(message);
    return false;
}

void BeginReportState(ReportState& state) {
    state = ReportState{};
    state.path = store::CurrentDataFilePath();
    state.stats = store::StatsSettings::Current();
    state.siteName = state.stats.site->record.header.name;
}

bool BeginReport(ReportState& state, const common::ConditionFileShape& conditions, const char* conditionsMessage,
                 const ReportAsk& ask, ReportChoice& choice) {
    BeginReportState(state);
    if (!ReadReportConditions(conditions, state.channels.data(), conditionsMessage)) return false;
    if (common::CheckMonthDataLoaded() != 0) return false;
    common::ReportOptions& o = common::Report();
    choice.setUpFirst = o.setUpFirst != 0;
    choice.preview = o.preview != 0;
    if (!ask || !ask(choice)) return false;
    o.outputMode = choice.textFile ? common::kReportToFile : common::kReportToPrinter;
    o.setUpFirst = choice.setUpFirst ? 1 : 0;
    o.preview = choice.preview ? 1 : 0;
    return true;
}

const settings::ChannelRecord* ReportChannel(const ReportState& state, int channel) {
    if (!state.stats.site || channel < 0 || channel >= kReportChannels) return nullptr;
    return &state.stats.site->record.channels[static_cast<std::size_t>(channel)];
}

double MaskedValue(const ReportState& state, double value, int channel) {
    const settings::ChannelRecord* c = ReportChannel(state, channel);
    return c ? store::MaskUnusedChannel(*c, value) : kMissing;
}

std::vector<int> SelectExtraGroups(ReportState& state, const common::ConditionFileShape& shape, int groupSize,
                                   int dataChannels) {
    std::vector<int> starts;
    if (dataChannels <= 12) return starts;
    std::array<std::int16_t, kExtraChannels> values;
    for (int i = 0; i < kExtraChannels; ++i) values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 12);
    if (!ReadReportConditions(shape, values.data(), nullptr))
        for (int i = 0; i < kExtraChannels; ++i) values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 12);
    state.extra = values;
    for (int start = 0; start < kExtraChannels; start += groupSize) {
        bool used = false;
        for (int i = start; i < start + groupSize; ++i) {
            const settings::ChannelRecord* c = ReportChannel(state, state.extra[static_cast<std::size_t>(i)]);
            if (c && c->convKind != 3) used = true;
        }
        if (used) starts.push_back(start);
    }
    return starts;
}

int DataChannelCountOf(const std::string& path) {
    std::string head;
    if (platform::ReadFilePrefix(path, 1024, head) != 0) return 0;
    // The first line as the month loader takes it, without its line end.
    store::LinePieces pieces(head);
    store::LinePiece first;
    return pieces.Next(first) ? store::DetectChannelCount(first.text) : 0;
}

void LoadPrevMonthSnowDepth(ReportState& state, const store::MonthSlot& month, int snowChannel) {
    if (state.prevMonthDepth != -1.0) {
        state.lastSnowDepth = state.prevMonthDepth;
        return;
    }
    if (store::CalcDayMax(month, 0, snowChannel, state.stats) == kMissing) {
        state.lastSnowDepth = state.prevMonthDepth = 0;
        return;
    }
    std::int16_t yy = 0, mm = 0;
    ReportYearMonth(state.path, yy, mm);
    std::int16_t day = 1;
    common::DecDayYmd(yy, mm, day);
    double depth = 0;
    ReportMonth previous;
    if (!ReadReportMonth(ReportMonthFile(state.path, yy, mm), previous)) {
        common::err_disp("前月データファイル読み取り　エラー");
    } else {
        const double v = store::CalcDayMax(*previous.slot, ReportMonthDays(yy, mm) - 1, snowChannel, state.stats);
        depth = v == kMissing ? 0 : v;
    }
    state.lastSnowDepth = state.prevMonthDepth = depth;
}

double RoundByOutputFormat(const ReportState& state, double value, int channel) {
    if (value == kMissing) return value;
    const settings::ChannelRecord* c = ReportChannel(state, channel);
    const int format = c ? c->format : 0;
    if (format >= 2 && format <= 6) return store::RoundToDecimals(value, format - 1);
    if (format == common::kFormatDirection) return common::AddRoundingBias(value);
    return store::RoundToInteger(value);
}

// --- page text ------------------------------------------------------------------------------

std::string Sj(std::string_view utf8) { return platform::Utf8ToCp932(utf8); }

std::string CutBytes(std::string_view text, std::size_t n) { return std::string(platform::Cp932Cut(text, n)); }

std::string PadBytes(std::string_view text, std::size_t n) { return platform::Cp932Pad(CutBytes(text, n), n); }

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

std::string StarCell() { return "     * "; }

std::string CenterText(std::string_view text, int width) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    std::string t = CutBytes(text, w);
    common::TrimTrailingBlanks(t);
    t.erase(0, std::min(t.find_first_not_of(' '), t.size()));
    if (t == Sj("気圧")) return Sj("気  圧");
    if (width == 7) t = CutBytes("(" + t + ")", w);
    const std::size_t left = (w - std::min(t.size(), w)) / 2;
    return PadBytes(Blanks(left) + t, w);
}

std::string ChannelName(const ReportState& state, int channel) {
    const settings::ChannelRecord* c = ReportChannel(state, channel);
    return c ? c->name : std::string();
}

std::string ChannelUnit(const ReportState& state, int channel) {
    const settings::ChannelRecord* c = ReportChannel(state, channel);
    return c ? c->unit : std::string();
}

std::string Cell7(const char* format, double value) { return Printf(format, value).substr(0, 7); }

void Write(std::string_view cp932) { common::ReportWrite(cp932); }

void CellSeparator() {
    if (common::Report().outputMode == common::kReportToFile) common::ReportWriteChar(',');
}

void WriteCell(std::string_view cp932) {
    CellSeparator();
    Write(cp932);
}

void NewLines(int n) {
    for (int i = 0; i < n; ++i) common::ReportNewLine();
}

bool Ruling() { return common::Report().outputMode == common::kReportToPrinter && common::GfxActive(); }

void WideLine(int x1, int y1, int x2, int y2) {
    if (Ruling()) common::GfxDrawWideLine(x1, y1, x2, y2, 0, 2);
}

void ThinLine(int x1, int y1, int x2, int y2) {
    if (Ruling()) common::GfxDrawLine(x1, y1, x2, y2, 0);
}

// --- the page header ------------------------------------------------------------------------

std::string ReportHeaderTitle(const std::string& path, int day, int width, HeaderKind kind) {
    const std::string name = path.size() >= 8 ? path.substr(path.size() - 8) : path;
    const int yy = common::ParseTwoDigits(name);
    const int year = yy > 80 ? 1900 + yy : 2000 + yy;
    const std::string fullYear = common::ConvertToFullWidth(Printf("%4d", year), 4);
    const std::string fullMonth = common::ConvertToFullWidth(name.size() >= 4 ? name.substr(2, 2) : "", 2);
    std::string title;
    for (int i = 0; i < width / 2; ++i) title += Blanks(7);
    switch (kind) {
        case HeaderKind::Daily:
            title += Sj("気　象　日　報（") + fullYear + Sj("年") + fullMonth + Sj("月") +
                     common::ConvertToFullWidth(Printf("%02d", day), 2) + Sj("日）");
            break;
        case HeaderKind::Monthly: title += Sj("気　象　月　報（") + fullYear + Sj("年") + fullMonth + Sj("月）"); break;
        case HeaderKind::Annual: title += Sj("気　象　年　報（") + fullYear + Sj("年）"); break;
    }
    return title;
}

std::string ReportHeaderFileText(const std::string& path, HeaderKind kind) {
    const std::string sj = Sj(path);
    std::string text = sj.size() >= 10 ? sj.substr(sj.size() - 10) : sj;
    // The annual report covers every month of the year: "a/09nn.DAT".
    if (kind == HeaderKind::Annual && text.size() >= 8) text.replace(text.size() - 6, 2, "nn");
    return Sj("データファイル名：") + text;
}

void PrintReportHeader(const std::string& path, std::string_view siteName, int day, int width, HeaderKind kind) {
    Write(ReportHeaderTitle(path, day, width, kind));
    NewLines(1);
    Write(Sj("観測地点名：") + std::string(siteName));
    NewLines(2);
    std::string line = ReportHeaderFileText(path, kind);
    for (int i = 0; i < 17; ++i) line += Blanks(5);
    Write(line + common::GetTodayString());
    NewLines(2);
}

bool WriteReportFile(const std::string& path, std::string_view bytes) {
    if (platform::WriteWholeFile(path, bytes) == 0) return true;
    common::err_disp("帳票ファイル書き込み　エラー\r\n" + path);
    return false;
}

}  // namespace reports
