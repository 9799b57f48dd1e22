#include "reports/annual.h"

#include <cmath>

#include "common/formatting.h"
#include "common/messages.h"
#include "common/report.h"
#include "reports/monthly.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "reports/state.h"
#include "store/monthtable.h"

namespace reports {
namespace {

AnnualReport g_annual;

enum class Carry { Plain, Next1, Next2, None };
constexpr Carry kCarry[kAnnualColumns] = {
    Carry::Plain, Carry::Next1, Carry::None,  Carry::Next1, Carry::None,  Carry::Plain, Carry::Plain,
    Carry::Plain, Carry::Next1, Carry::None,  Carry::Next1, Carry::None,  Carry::Plain, Carry::Plain,
    Carry::Next1, Carry::None,  Carry::Plain, Carry::Plain, Carry::Plain, Carry::Plain, Carry::Next1,
    Carry::None,  Carry::Plain, Carry::Next2, Carry::None,  Carry::None,  Carry::Plain, Carry::Plain};
constexpr int kWidths[kAnnualColumns] = {7, 7, 7, 7, 7, 8, 8, 8, 8, 7, 8, 7, 8, 8,
                                         8, 8, 9, 9, 9, 9, 9, 7, 9, 9, 9, 9, 9, 9};
// The columns whose value is a date.
constexpr bool IsDateColumn(int c) { return c == 2 || c == 4 || c == 9 || c == 11 || c == 15 || c == 21 || c == 25; }

int Ch(const AnnualReport& r, int column) { return r.state.channels[static_cast<std::size_t>(column)]; }

double DateOf(int monthIndex, int dayIndex) { return monthIndex * 100 + dayIndex + 101; }

// A scan over the 31 day indexes of a month: the largest (or smallest) day value with its day,
// ties to the later day; the sum and count of the values for the means.
struct DayScan {
    bool largest = true;
    double best = kMissing;
    int day = -1;
    double sum = 0;
    int count = 0;
    void Add(double v, int i) {
        if (v == kMissing) return;
        sum += v;
        ++count;
        if (day < 0 || (largest ? v >= best : v <= best)) {
            best = v;
            day = i;
        }
    }
};

template <typename Value>
DayScan Scan(bool largest, Value value) {
    DayScan s;
    s.largest = largest;
    for (int i = 0; i < kDays; ++i) s.Add(value(i), i);
    return s;
}

void ComputeMonthColumns(AnnualReport& r, const store::MonthSlot& m, int days, int mi) {
    const store::StatsSettings& s = r.state.stats;
    std::array<double, kAnnualColumns>& row = r.table[static_cast<std::size_t>(mi)];
    row.fill(kMissing);
    auto sum = [](const DayScan& d) { return d.count ? d.sum : kMissing; };
    auto best = [&](int c, const DayScan& d, bool withDate) {
        row[static_cast<std::size_t>(c)] = d.best;
        if (withDate && d.day >= 0) row[static_cast<std::size_t>(c + 1)] = DateOf(mi, d.day);
    };
    auto mean = [](const DayScan& d, auto round) { return d.count ? round(d.sum / d.count) : kMissing; };
    auto daySum = [&](int c) { return [&, ch = Ch(r, c)](int i) { return store::CalcDaySum(m, i, ch, s); }; };
    auto dayMax = [&](int c) { return [&, ch = Ch(r, c)](int i) { return store::CalcDayMax(m, i, ch, s); }; };
    auto dayMin = [&](int c) { return [&, ch = Ch(r, c)](int i) { return store::CalcDayMin(m, i, ch, s); }; };
    auto dayMean = [&](int c, auto round) {
        return [&, round, ch = Ch(r, c)](int i) { return round(store::CalcDayMean(m, i, ch, s)); };
    };
    auto one = [](double v) { return store::RoundTo1Decimal(v); };
    auto whole = [](double v) { return store::RoundToInteger(v); };
    auto element = [&, ch = Ch(r, 27)](double v) { return store::RoundForElement(v, ch, s); };

    row[0] = sum(Scan(true, daySum(0)));
    best(1, Scan(true, daySum(1)), true);
    best(3, Scan(true, dayMax(3)), true);
    row[5] = Scan(true, dayMean(5, one)).best;
    row[6] = Scan(false, dayMean(6, one)).best;
    row[7] = mean(Scan(true, dayMean(7, one)), one);
    best(8, Scan(true, dayMax(8)), true);
    best(10, Scan(false, dayMin(10)), true);
    row[12] = Scan(false, dayMean(12, whole)).best;
    row[13] = mean(Scan(true, dayMean(13, whole)), whole);
    best(14, Scan(false, dayMin(14)), true);
    row[16] = sum(Scan(true, [&, ch = Ch(r, 16)](int i) { return store::CalcDaySunshineHours(m, i, ch, s); }));
    row[17] = sum(Scan(true, daySum(17)));
    row[18] = Scan(true, [&, ch = Ch(r, 18)](int i) { return store::CalcDaySnowDepth(m, i, ch, s); }).best;
    CalcMonthSnowfall(r.state, m, days, Ch(r, 19), mi, row);
    row[22] = mean(Scan(true, dayMean(22, one)), one);
    // The top wind speed brings its direction and date along.
    double top = kMissing;
    for (int i = 0; i < kDays; ++i) {
        int direction = 0;
        const double v = store::CalcDayMaxWithDirection(m, i, Ch(r, 23), direction, s);
        if (v == kMissing || (top != kMissing && v < top)) continue;
        top = v;
        row[23] = v;
        row[24] = direction;
        row[25] = DateOf(mi, i);
    }
    std::array<std::int16_t, kDays> codes;
    for (int i = 0; i < kDays; ++i) {
        const int code = store::CalcDayPrevailingDirection(m, i, Ch(r, 26), s);
        codes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::trunc(static_cast<double>(code)));
    }
    row[26] = store::CalcPeriodPrevailingDirection(codes.data(), kDays);
    row[27] = mean(Scan(true, dayMean(27, element)), element);

    for (std::size_t c = 0; c < kAnnualColumns; ++c) {
        const double v = row[c];
        if (v == kMissing) continue;
        r.yearSum[c] += v;
        ++r.yearCount[c];
        if (kCarry[c] == Carry::None) continue;
        const std::size_t carried = kCarry[c] == Carry::Next2 ? 2 : kCarry[c] == Carry::Next1 ? 1 : 0;
        if (v >= r.yearMax[c])
            for (std::size_t k = 0; k <= carried; ++k) r.yearMax[c + k] = row[c + k];
        if (v <= r.yearMin[c])
            for (std::size_t k = 0; k <= carried; ++k) r.yearMin[c + k] = row[c + k];
    }
}

void ComputeAnnualExtraMonth(AnnualReport& r, const store::MonthSlot& m, int mi, int start) {
    const std::size_t g = start == 0 ? 0 : 1;
    const store::StatsSettings& s = r.state.stats;
    std::array<double, kAnnualExtraCells>& cells = r.extra[g][static_cast<std::size_t>(mi)];
    for (int k = 0; k < 8; ++k) {
        const int e = r.state.extra[static_cast<std::size_t>(start + k)];
        auto round = [&](double v) { return RoundByOutputFormat(r.state, v, e); };
        double smallest = kMissing, largest = kMissing, sum = 0;
        int count = 0;
        for (int i = 0; i < kDays; ++i) {
            const double lo = store::CalcDayMin(m, i, e, s);
            if (lo != kMissing && (smallest == kMissing || lo <= smallest)) smallest = round(lo);
            const double hi = store::CalcDayMax(m, i, e, s);
            if (hi != kMissing && (largest == kMissing || hi >= largest)) largest = round(hi);
            const double mean = store::CalcDayMean(m, i, e, s);
            if (mean != kMissing) {
                sum += round(mean);
                ++count;
            }
        }
        const std::size_t c = static_cast<std::size_t>(3 * k);
        cells[c] = smallest;
        cells[c + 1] = largest;
        cells[c + 2] = count ? round(sum / count) : kMissing;
    }
    for (std::size_t c = 0; c < kAnnualExtraCells; ++c) {
        const double v = cells[c];
        if (v == kMissing) continue;
        r.extraSum[g][c] += v;
        ++r.extraCount[g][c];
        if (v >= r.extraMax[g][c]) r.extraMax[g][c] = v;
        if (v <= r.extraMin[g][c]) r.extraMin[g][c] = v;
    }
}

// --- the pages ------------------------------------------------------------------------------

void WriteAnnualRow(const AnnualReport& r, const std::array<double, kAnnualColumns>& values, int first, int last) {
    for (int c = first; c <= last; ++c) {
        const std::size_t k = static_cast<std::size_t>(c);
        const double v = values[k];
        std::string text;
        if (v == kMissing)
            text = Blanks(7);
        else if (v == kNotApplicable)
            text = StarCell();
        else if (r.yearCount[k] == 0)
            text = Blanks(7);
        else if (Ch(r, c) == -1)
            // A column the condition file marks -1 is a date; -1 anywhere else names no channel.
            text = IsDateColumn(c) ? FormatAnnualDate(v) : Blanks(7);
        else
            text = FormatAnnualCell(r, MaskedValue(r.state, v, Ch(r, c)), c);
        WriteCell(Blanks(static_cast<std::size_t>(kWidths[c] - 7)) + text);
    }
    NewLines(1);
}

void PrintAnnualColumnHeaderA() {
    NewLines(1);
    Write(Sj("                  降　　水　　量                               気　　 　　温                    ") +
          Sj("          湿　　 　　度          "));
    NewLines(2);
    Write(Sj("                            (mm)                                        (℃)                    ") +
          Sj("                    (%)          "));
    NewLines(2);
    Write(Sj("   月   合　計          最     大                 平　 　均                   極　 　値         ") +
          Sj("     平   均         極   値     "));
    NewLines(2);
    Write(Sj("                 日   起　日 １時間 起　日  日最高  日最低 平   均 最   高 起  日 最   低 起  日") +
          Sj("  日最小 平   均 最   小 起   日"));
    NewLines(2);
}

void PrintAnnualColumnHeaderB(const AnnualReport& r) {
    const std::string name = CenterText(ChannelName(r.state, 8), 6);
    const std::string unit = CenterText(ChannelUnit(r.state, 8), 7);
    NewLines(2);
    Write(Sj("        日照時間 全天日射 積雪深さ          降雪深さ       ") +
          Sj("            風        速              最  多   ") + name);
    NewLines(2);
    Write(Sj("            hour  (MJ/㎡)     (cm)              (cm)       ") +
          Sj("                   (m/s)              風  向   ") + unit);
    NewLines(2);
    Write(Sj("   月                               合  計      最    大   ") + Sj("  平  均          最      大        "));
    NewLines(2);
    Write(Sj("                                             １  日  起  日") + Sj("                    風  向   起  日    (16)  "));
    NewLines(2);
}

void DrawAnnualGrid() {
    if (!Ruling()) return;
    WideLine(4, 48, 1028, 48);
    WideLine(4, 112, 1028, 112);
    for (int y = 128; y <= 288; y += 16) ThinLine(4, y, 1028, y);
    for (int y : {320, 336, 352}) ThinLine(4, y, 1028, y);
    WideLine(4, 304, 1028, 304);
    WideLine(4, 368, 1028, 368);
    ThinLine(60, 80, 1028, 80);
    ThinLine(116, 96, 1028, 96);

    WideLine(4, 384, 1028, 384);
    WideLine(4, 448, 908, 448);
    for (int y = 464; y <= 624; y += 16) ThinLine(4, y, 908, y);
    for (int y : {656, 672, 688}) ThinLine(4, y, 908, y);
    WideLine(4, 640, 908, 640);
    WideLine(4, 704, 1028, 704);
    ThinLine(276, 416, 764, 416);
    ThinLine(348, 432, 476, 432);
    ThinLine(620, 432, 764, 432);

    struct Vertical {
        int x, from;
        bool wide;
    };
    auto draw = [](const Vertical* v, std::size_t n, int bottom) {
        for (std::size_t i = 0; i < n; ++i) {
            if (v[i].wide)
                WideLine(v[i].x, v[i].from, v[i].x, bottom);
            else
                ThinLine(v[i].x, v[i].from, v[i].x, bottom);
        }
    };
    const Vertical first[] = {{4, 48, true},    {60, 48, true},   {116, 80, false}, {172, 96, false}, {228, 96, false},
                              {284, 96, false}, {340, 48, true},  {404, 96, false}, {468, 96, false}, {532, 80, false},
                              {596, 96, false}, {652, 96, false}, {716, 96, false}, {772, 48, true},  {836, 96, false},
                              {900, 80, false}, {964, 96, false}, {1028, 48, true}};
    draw(first, std::size(first), 368);
    const Vertical second[] = {{4, 384, true},    {60, 384, true},   {132, 384, true},  {204, 384, true},
                               {276, 384, true},  {348, 416, false}, {420, 432, false}, {476, 384, true},
                               {548, 416, false}, {620, 432, false}, {692, 432, false}, {764, 384, true},
                               {836, 384, true},  {908, 384, true},  {1028, 384, true}};
    draw(second, std::size(second), 704);
}

void PrintAnnualMainTable(const AnnualReport& r) {
    PrintReportHeader(r.state.path, r.state.siteName, 0, 16, HeaderKind::Annual);
    const std::pair<const char*, const std::array<double, kAnnualColumns>*> year[] = {
        {" 合  計", &r.yearSum}, {" 平  均", &r.yearMean}, {"  MAX  ", &r.yearMax}, {"  MIN  ", &r.yearMin}};
    for (int table = 0; table < 2; ++table) {
        const int first = table == 0 ? 0 : 16, last = table == 0 ? 15 : 27;
        if (table == 0)
            PrintAnnualColumnHeaderA();
        else
            PrintAnnualColumnHeaderB(r);
        for (int m = 1; m <= 12; ++m) {
            common::ReportCarriageReturn();
            Write(Printf("   %2d  ", m));
            WriteAnnualRow(r, r.table[static_cast<std::size_t>(m - 1)], first, last);
            NewLines(1);
        }
        for (const auto& [label, values] : year) {
            common::ReportCarriageReturn();
            Write(Sj(label));
            WriteAnnualRow(r, *values, first, last);
            NewLines(1);
        }
    }
    DrawAnnualGrid();
}

void DrawAnnualExtraGrid() {
    if (!Ruling()) return;
    for (int top : {48, 368}) {
        WideLine(4, top, 1012, top);
        ThinLine(52, top + 16, 1012, top + 16);
        WideLine(4, top + 48, 1012, top + 48);
        for (int i = 1; i <= 16; ++i) {
            const int y = top + 48 + 16 * i;
            if (i == 12 || i == 16)
                WideLine(4, y, 1012, y);
            else
                ThinLine(4, y, 1012, y);
        }
        const int bottom = top + 304;
        WideLine(4, top, 4, bottom);
        for (int k = 0; k <= 12; ++k) ThinLine(52 + 80 * k, top + 16, 52 + 80 * k, bottom);
        for (int x : {52, 292, 532, 772, 1012}) WideLine(x, top, x, bottom);
    }
}

void PrintAnnualExtraPage(const AnnualReport& r, int start) {
    const std::size_t g = start == 0 ? 0 : 1;
    PrintReportHeader(r.state.path, r.state.siteName, 0, 16, HeaderKind::Annual);
    for (int table = 0; table < 2; ++table) {
        const int cell0 = 12 * table;
        const int channels = start + 4 * table;
        const int* counts = r.extraCount[g].data() + cell0;
        PrintExtraHeader(r.state, channels, "   月");
        for (int m = 1; m <= 12; ++m) {
            Write(Printf("   %2d ", m));
            WriteExtraRow(r.state, channels, r.extra[g][static_cast<std::size_t>(m - 1)].data() + cell0, counts);
            NewLines(2);
        }
        const std::pair<const char*, const double*> rows[] = {{" 合 計", r.extraSum[g].data()},
                                                              {" 平 均", r.extraMean[g].data()},
                                                              {"  MAX ", r.extraMax[g].data()},
                                                              {"  MIN ", r.extraMin[g].data()}};
        for (const auto& [label, values] : rows) {
            Write(Sj(label));
            WriteExtraRow(r.state, channels, values + cell0, counts);
            NewLines(2);
        }
        if (table == 0) NewLines(1);
    }
    DrawAnnualExtraGrid();
}

}  // namespace

const AnnualReport& CurrentAnnualReport() { return g_annual; }

void CalcMonthSnowfall(ReportState& state, const store::MonthSlot& month, int days, int channel, int monthIndex,
                       std::array<double, kAnnualColumns>& row) {
    double total = 0, largest = 0, date = kMissing;
    int count = 0;
    for (int i = 0; i < days; ++i) {
        const double d = store::CalcDaySnowDepth(month, i, channel, state.stats);
        if (d == kMissing) {
            state.lastSnowDepth = 0;
            continue;
        }
        const double fall = state.lastSnowDepth == 0 ? 0 : std::max(d - state.lastSnowDepth, 0.0);
        state.lastSnowDepth = d;
        if (fall == 0) continue;
        total += fall;
        ++count;
        if (fall >= largest) {
            largest = fall;
            date = DateOf(monthIndex, i);
        }
    }
    // A month without snowfall shows blanks, not 0.
    row[19] = count ? total : kMissing;
    row[20] = count ? largest : kMissing;
    row[21] = count ? date : kMissing;
}

double CalcYearPrevailingDirection(const AnnualReport& r) {
    store::DirectionCounts counts{};
    for (const auto& row : r.table) {
        if (row[26] == kMissing) continue;
        const int code = static_cast<int>(std::trunc(row[26]));
        if (code >= 1 && code <= 16) ++counts[static_cast<std::size_t>(code - 1)];
    }
    const int mode = store::PickModeDirection(counts);
    return mode == store::kCalmCode ? kMissing : mode;
}

void ComputeAnnualTable(AnnualReport& r) {
    r.yearMax.fill(kMissing);
    r.yearMin.fill(32767);
    r.yearSum.fill(0);
    r.yearCount.fill(0);
    for (auto& group : r.extra)
        for (auto& month : group) month.fill(kMissing);
    for (std::size_t g = 0; g < 2; ++g) {
        r.extraMax[g].fill(kMissing);
        r.extraMin[g].fill(32767);
        r.extraSum[g].fill(0);
        r.extraCount[g].fill(0);
    }
    ReportMonth month;
    for (int mi = 0; mi < 12; ++mi) {
        std::string name = r.state.path;
        if (name.size() >= 6) name.replace(name.size() - 6, 2, Printf("%02d", mi + 1));
        if (!ReadReportMonth(name, month)) {
            r.table[static_cast<std::size_t>(mi)].fill(kMissing);
            r.state.lastSnowDepth = 0;
            continue;
        }
        if (mi == 0) LoadPrevMonthSnowDepth(r.state, *month.slot, Ch(r, 18));
        std::int16_t yy = 0, mm = 0;
        ReportYearMonth(name, yy, mm);
        ComputeMonthColumns(r, *month.slot, ReportMonthDays(yy, mm), mi);
        ComputeAnnualExtraMonth(r, *month.slot, mi, 0);
        ComputeAnnualExtraMonth(r, *month.slot, mi, 8);
    }
    r.yearMax[26] = CalcYearPrevailingDirection(r);
    r.yearMean = r.yearSum;
    for (int c : {2, 4, 9, 10, 11, 12, 13, 14, 15, 18, 21, 22, 23, 24, 25, 26, 27})
        r.yearSum[static_cast<std::size_t>(c)] = kNotApplicable;
    for (int c : {2, 4, 9, 11, 15, 18, 21, 24, 25, 26}) r.yearMean[static_cast<std::size_t>(c)] = kNotApplicable;
    for (int c : {0, 1, 2, 3, 4, 18, 19, 20, 21, 22, 23, 24, 25, 26}) r.yearMin[static_cast<std::size_t>(c)] = kNotApplicable;
    for (std::size_t c = 0; c < kAnnualColumns; ++c)
        if (r.yearMean[c] != kMissing && r.yearMean[c] != kNotApplicable && r.yearCount[c] != 0)
            r.yearMean[c] /= r.yearCount[c];
    for (std::size_t g = 0; g < 2; ++g)
        for (std::size_t c = 0; c < kAnnualExtraCells; ++c) {
            const double s = r.extraSum[g][c];
            const int n = r.extraCount[g][c];
            r.extraMean[g][c] = s != kMissing && s != kNotApplicable && n != 0 ? s / n : s;
        }
}

std::string FormatAnnualDate(double value) {
    const int t = static_cast<int>(std::trunc(value + 0.5));
    return Printf("  %02d/%02d", t / 100, t % 100).substr(0, 7);
}

std::string FormatAnnualCell(const AnnualReport& r, double value, int column) {
    if (value == kMissing) return Blanks(7);
    const double v = common::AddRoundingBias(value);
    switch (column) {
        case 12:
        case 13:
        case 14:
        case 18:
        case 19:
        case 20: return Cell7("%7.0f", v);
        case 17: return Cell7("%7.2f", v);
        case 24:
        case 26: return common::GetDirectionName(v);
        case 27: {
            const settings::ChannelRecord* c = ReportChannel(r.state, Ch(r, 27));
            return c ? common::FormatChannelValue(value, c->format) : Blanks(7);
        }
        default: return Cell7("%7.1f", v);
    }
}

int PrepareAnnualReport(const ReportAsk& ask) {
    auto r = std::make_unique<AnnualReport>();
    ReportChoice choice;
    if (!BeginReport(r->state, common::kAnnualConditions, "年報作成　条件ファイル入力エラー", ask, choice)) return -1;
    common::ReportOptions& o = common::Report();
    if (r->state.stats.site->record.settings.extendedReports == 1)
        r->extraStarts = SelectExtraGroups(r->state, common::kAnnualExtraConditions, 8, DataChannelCountOf(r->state.path));
    // Twelve months take a moment: the message window says what runs.
    common::g_disp_open("  年報出力処理中  ");
    ComputeAnnualTable(*r);
    common::g_disp_close();

    g_annual = std::move(*r);
    o.pageCount = static_cast<std::int16_t>(1 + g_annual.extraStarts.size());
    if (o.outputMode == common::kReportToFile) {
        OutputAnnualReport();
        return -1;
    }
    return 0;
}

void OutputAnnualReport() {
    const AnnualReport& r = g_annual;
    common::ReportOptions& o = common::Report();
    if (o.outputMode == common::kReportToFile) {
        o.textFile.clear();
        PrintAnnualMainTable(r);
        for (int start : r.extraStarts) PrintAnnualExtraPage(r, start);
        const std::string bytes = std::move(o.textFile);
        o.textFile.clear();
        WriteReportFile(AnnualReportFile(r.state.path), bytes);
        return;
    }
    if (o.currentPage == 1)
        PrintAnnualMainTable(r);
    else if (o.currentPage >= 2 && static_cast<std::size_t>(o.currentPage - 2) < r.extraStarts.size())
        PrintAnnualExtraPage(r, r.extraStarts[static_cast<std::size_t>(o.currentPage - 2)]);
}

namespace detail {
void ResetAnnualReport() { g_annual = AnnualReport{}; }
}  // namespace detail

}  // namespace reports
