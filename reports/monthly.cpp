/*
 * Reduces the loaded month to one row a day, with subtotals for three periods, month totals and
 * extremes, and prints that as a main page and optional extra pages. PrepareMonthlyReport computes
 * the tables and moves them into g_monthly, from which OutputMonthlyReport prints, so it must run
 * first. Both kinds of page share one scheme: StartTable, then Accumulate for each day in order,
 * then ClosePeriod at the end of each period, which is the only way sums reach the month. Two
 * special values steer the printing: kMissing becomes a blank cell and kNotApplicable a star.
 */
#include "reports/monthly.h"

#include <cmath>

#include "common/formatting.h"
#include "common/messages.h"
#include "common/report.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "reports/state.h"
#include "store/monthtable.h"
#include "store/weathermarks.h"

namespace reports {
namespace {

// Replaced only at the end of a successful preparation, so a cancelled one leaves the previous
// report in place.
MonthlyReport g_monthly;

// Cell widths in characters. At 8 dots a character they match the verticals of DrawMonthlyGrid:
// the first two columns take 48 dots each, from x = 92 to 188, and the third takes 56, up to 244.
// A change here needs the same change there.
constexpr int kWidths[kMonthlyColumns] = {6, 6, 7, 7, 7, 6, 6, 7, 7, 6, 6, 7, 7, 6, 7, 6, 6, 7};

int Ch(const MonthlyReport& r, int column) { return r.state.channels[static_cast<std::size_t>(column)]; }

// Day indexes 0 to 9, 10 to 19 and 20 to the month's end, so the last period has 8 to 11 days.
int PeriodOf(int dayIndex) { return dayIndex < 10 ? 0 : dayIndex < 20 ? 1 : 2; }
bool EndsPeriod(int dayIndex, int days) { return dayIndex == 9 || dayIndex == 19 || dayIndex == days - 1; }

// Adds a day's present values into its period and the month's extremes; each cell's own rule
// (skip, direction carried, code kept) is the caller's.
template <std::size_t N>
void Accumulate(PeriodTable<N>& t, int dayIndex, const std::array<bool, N>& plain) {
    auto& p = t.periods[static_cast<std::size_t>(PeriodOf(dayIndex))];
    const auto& row = t.rows[static_cast<std::size_t>(dayIndex)];
    for (std::size_t c = 0; c < N; ++c) {
        // A missing value adds neither to the sum nor to the count, so a mean is taken over the
        // days that have a value.
        if (row[c] == kMissing || !plain[c]) continue;
        ++p.count[c];
        p.value[c] += row[c];
        // Ties go to the later day.
        if (row[c] >= t.largest[c]) t.largest[c] = row[c];
        if (row[c] <= t.smallest[c]) t.smallest[c] = row[c];
    }
}

template <std::size_t N>
void StartTable(PeriodTable<N>& t, int days) {
    // Sums and counts are not reset here, so the table must be a fresh one.
    t.days = days;
    for (auto& row : t.rows) row.fill(kMissing);
    t.largest.fill(kMissing);
    t.smallest.fill(32767);
}

// A period's sums into the month's; a cell the period had no value of is missing.
template <std::size_t N>
void ClosePeriod(PeriodTable<N>& t, int period) {
    // Must run exactly once for a period, after its last day: a second call would add the same
    // sums to the month again.
    auto& p = t.periods[static_cast<std::size_t>(period)];
    for (std::size_t c = 0; c < N; ++c) {
        if (p.count[c] != 0) {
            t.month.value[c] += p.value[c];
            t.month.count[c] += p.count[c];
        } else {
            // Turns the untouched sum into a blank on the period's row. The month's own sum stays
            // a number, and its count of 0 is what blanks it in print.
            p.value[c] = kMissing;
        }
    }
}

// Fills the 18 columns day by day in ascending order, which the snowfall needs because it compares
// a day with the one before through r.state.lastSnowDepth.
void ComputeMainTable(MonthlyReport& r, const store::MonthSlot& m, int days) {
    PeriodTable<kMonthlyColumns>& t = r.main;
    StartTable(t, days);
    const store::StatsSettings& s = r.state.stats;
    // Comes before the loop because the snowfall of day 1 is already measured against
    // lastSnowDepth.
    LoadPrevMonthSnowDepth(r.state, m, Ch(r, 9));
    std::array<std::int16_t, 31> codes{};
    std::array<bool, kMonthlyColumns> plain;
    plain.fill(true);
    // These are the wind maxima with their directions and the prevailing direction; codes must not
    // be summed, and a maximum has to carry its direction along, so the loop handles them itself.
    plain[12] = plain[13] = plain[14] = plain[15] = plain[16] = false;
    for (int i = 0; i < days; ++i) {
        auto& v = t.rows[static_cast<std::size_t>(i)];
        v[0] = store::CalcDaySum(m, i, Ch(r, 0), s);
        v[1] = store::CalcDayMax(m, i, Ch(r, 1), s);
        v[2] = store::RoundTo1Decimal(store::CalcDayMean(m, i, Ch(r, 2), s));
        v[3] = store::CalcDayMax(m, i, Ch(r, 3), s);
        v[4] = store::CalcDayMin(m, i, Ch(r, 4), s);
        v[5] = store::RoundToInteger(store::CalcDayMean(m, i, Ch(r, 5), s));
        v[6] = store::CalcDayMin(m, i, Ch(r, 6), s);
        v[7] = store::CalcDaySunshineHours(m, i, Ch(r, 7), s);
        v[8] = store::CalcDaySum(m, i, Ch(r, 8), s);
        v[9] = store::CalcDaySnowDepth(m, i, Ch(r, 9), s);
        v[11] = store::RoundTo1Decimal(store::CalcDayMean(m, i, Ch(r, 11), s));
        int direction = 0;
        v[12] = store::CalcDayMaxWithDirection(m, i, Ch(r, 12), direction, s);
        // direction is reused by the second call below, so it has to be stored before that call.
        // Without a maximum there is no direction either.
        v[13] = v[12] == kMissing ? kMissing : direction;
        v[14] = store::CalcDayMaxWithDirection(m, i, Ch(r, 14), direction, s);
        v[15] = v[14] == kMissing ? kMissing : direction;
        v[16] = store::CalcDayPrevailingDirection(m, i, Ch(r, 16), s);
        v[17] = store::RoundForElement(store::CalcDayMean(m, i, Ch(r, 17), s), Ch(r, 17), s);
        // A day without a depth ends the snow cover: the next day's snowfall starts from 0.
        if (v[9] == kMissing) {
            // Starting from depth 0, the days 10, 14, missing, 20 give the snowfalls 0, 4,
            // missing, 0. The daily report differs here: there a missing hour keeps the last
            // depth.
            v[10] = kMissing;
            r.state.lastSnowDepth = 0;
        } else {
            v[10] = r.state.lastSnowDepth == 0 ? 0 : std::max(v[9] - r.state.lastSnowDepth, 0.0);
            r.state.lastSnowDepth = v[9];
        }

        // Needs the finished row, snowfall included, and has to come before the period is closed
        // below.
        Accumulate(t, i, plain);
        auto& p = t.periods[static_cast<std::size_t>(PeriodOf(i))];
        // Same sums, counts and extremes as in Accumulate, with the direction added; on a tie the
        // later day's direction is kept as well.
        for (int c : {12, 14}) {
            const std::size_t k = static_cast<std::size_t>(c);
            if (v[k] == kMissing) continue;
            ++p.count[k];
            p.value[k] += v[k];
            if (v[k] >= t.largest[k]) {
                t.largest[k] = v[k];
                t.largest[k + 1] = v[k + 1];  // the direction at the highest speed
            }
            if (v[k] <= t.smallest[k]) t.smallest[k] = v[k];
        }
        // Directions are counted but not summed. The count is needed because WriteMonthlyRow
        // blanks a cell whose count is 0, and the maximum row shows these directions.
        for (int c : {13, 15})
            if (v[static_cast<std::size_t>(c)] != kMissing) ++p.count[static_cast<std::size_t>(c)];
        if (v[16] != kMissing) ++p.count[16];
        p.value[16] = v[16];
        // A day without a direction still takes its place in codes, as kMissing rounded to a whole
        // number, so the array index stays the day index.
        codes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::trunc(p.value[16] + 0.5));

        if (EndsPeriod(i, days)) {
            const int period = PeriodOf(i);
            // Closing comes first: it would otherwise overwrite the period's direction with
            // kMissing or add that code to the month's sum.
            ClosePeriod(t, period);
            const int first = period * 10;
            // The last period runs to the end of the month: with 28 days it passes the 8 codes
            // from index 20 to 27.
            const int last = period == 2 ? days : first + 10;
            t.periods[static_cast<std::size_t>(period)].value[16] =
                store::CalcPeriodPrevailingDirection(codes.data() + first, last - first);
        }
    }
    // Placed among the largest values so that the maximum row shows the month's prevailing
    // direction, found from the days' codes and not from the three periods.
    t.largest[16] = store::CalcPeriodPrevailingDirection(codes.data(), days);
}

// Four channels with three cells each: channel k = 2 uses cells 6, 7 and 8 for its minimum,
// maximum and mean. Values are rounded before they are accumulated, so the totals agree with the
// figures printed for the days.
PeriodTable<kMonthlyExtraCells> ComputeExtraTable(const MonthlyReport& r, const store::MonthSlot& m, int days, int start) {
    PeriodTable<kMonthlyExtraCells> t;
    StartTable(t, days);
    const store::StatsSettings& s = r.state.stats;
    std::array<bool, kMonthlyExtraCells> plain;
    plain.fill(true);
    for (int i = 0; i < days; ++i) {
        auto& v = t.rows[static_cast<std::size_t>(i)];
        for (int k = 0; k < 4; ++k) {
            const int e = r.state.extra[static_cast<std::size_t>(start + k)];
            const std::size_t c = static_cast<std::size_t>(3 * k);
            v[c] = RoundByOutputFormat(r.state, store::CalcDayMin(m, i, e, s), e);
            v[c + 1] = RoundByOutputFormat(r.state, store::CalcDayMax(m, i, e, s), e);
            v[c + 2] = RoundByOutputFormat(r.state, store::CalcDayMean(m, i, e, s), e);
        }
        Accumulate(t, i, plain);
        if (EndsPeriod(i, days)) ClosePeriod(t, PeriodOf(i));
    }
    return t;
}

// --- the main page ----------------------------------------------------------------------------

template <std::size_t N>
std::array<double, N> Starred(std::array<double, N> values, std::initializer_list<int> columns) {
    // Works on a copy, so the stars of one printed row do not reach the stored sums that the next
    // row needs.
    for (int c : columns) values[static_cast<std::size_t>(c)] = kNotApplicable;
    return values;
}

template <std::size_t N>
std::array<double, N> Divided(std::array<double, N> values, const std::array<int, N>& counts) {
    // The two special values pass through undivided, since dividing them would make them
    // unrecognisable to WriteMonthlyRow. A count of 0 leaves the value as it is, for the row
    // writer to blank.
    for (std::size_t c = 0; c < N; ++c)
        if (values[c] != kMissing && values[c] != kNotApplicable && counts[c] != 0) values[c] /= counts[c];
    return values;
}

// Writes the weather column and the 18 cells. The order of the tests matters: a star wins over a
// count of 0, so a starred column keeps its star in a month without data.
void WriteMonthlyRow(const MonthlyReport& r, const std::array<double, kMonthlyColumns>& values,
                     const std::array<int, kMonthlyColumns>& counts, bool summary) {
    WriteCell(summary ? "   * " : Blanks(5));
    for (int c = 0; c < static_cast<int>(kMonthlyColumns); ++c) {
        const std::size_t k = static_cast<std::size_t>(c);
        std::string text;
        if (values[k] == kMissing)
            text = Blanks(7);
        else if (values[k] == kNotApplicable)
            text = StarCell();
        else if (counts[k] == 0)
            text = Blanks(7);
        else
            text = FormatMonthlyCell(r, MaskedValue(r.state, values[k], Ch(r, c)), c);
        // The formatted text is 7 characters wide; a 6-wide column drops the first one, which is
        // normally a padding blank.
        WriteCell(kWidths[c] == 7 ? text : text.substr(1));
    }
    NewLines(1);
}

void PrintMonthlyColumnHeader(const MonthlyReport& r) {
    const std::string name = CenterText(ChannelName(r.state, 8), 6);
    const std::string unit = CenterText(ChannelUnit(r.state, 8), 5);
    NewLines(1);
    Write(Sj("       天気  降 水 量        気      温        相対湿度  日  照 全  天") +
          Sj(" 積 雪 降 雪         風            速         最 多 ") + name);
    NewLines(2);
    Write(Sj("                  最 大                                  時  間 日  射") +
          Sj(" 深 さ 深 さ 平  均 最  大        最 大 瞬 間 風 向        "));
    NewLines(2);
    Write(Sj(" 日 付            1時間 平  均 最  高 最  低 平 均 最 小              ") +
          Sj("                           風 向        風 向              "));
    NewLines(2);
    Write(Sj("              mm    mm    ℃     ℃     ℃     %     %    hour   MJ/㎡") +
          Sj("   cm    cm    m/s    m/s   (16)   m/s   (16)  (16)  ") + unit);
    NewLines(2);
}

void DrawMonthlyGrid(const MonthlyReport& r) {
    if (!Ruling()) return;
    const int n = r.main.days;
    // Gives the lower edge of a table row. Row 0 is the lower edge of the header at 112, so y(i)
    // is also the upper edge of the row for day index i, where its mark is drawn.
    auto y = [](int row) { return 16 * (row + 4) + 48; };
    for (int i = 0; i < n; ++i)
        if (r.marks[static_cast<std::size_t>(i)] != -1) store::DrawWeatherMark(68, y(i), r.marks[static_cast<std::size_t>(i)]);
    WideLine(4, 48, 1028, 48);
    WideLine(4, 112, 1028, 112);
    // The n day rows are followed by 3 period rows and 4 summary rows, hence n + 7. Wide lines
    // close the periods and the two summary blocks.
    for (int row = 1; row <= n + 7; ++row) {
        const bool wide = row == 10 || row == 20 || row == n || row == n + 3 || row == n + 7;
        if (wide)
            WideLine(4, y(row), 1028, y(row));
        else
            ThinLine(4, y(row), 1028, y(row));
    }
    ThinLine(140, 64, 188, 64);
    ThinLine(188, 80, 452, 80);
    ThinLine(660, 64, 924, 64);
    ThinLine(772, 80, 820, 80);
    ThinLine(876, 80, 924, 80);
    struct Vertical {
        int x, from;
        bool wide;
    };
    // A vertical that starts at 64 or 80 instead of 48 leaves room for a heading that spans
    // several columns.
    const Vertical verticals[] = {{4, 48, true},    {52, 48, true},   {92, 48, true},   {140, 64, false},
                                  {188, 48, true},  {244, 80, false}, {300, 80, false}, {356, 48, true},
                                  {404, 80, false}, {452, 48, true},  {508, 48, true},  {564, 48, true},
                                  {612, 48, true},  {660, 48, true},  {716, 64, false}, {772, 80, false},
                                  {820, 64, false}, {876, 80, false}, {924, 48, true},  {972, 48, true},
                                  {1028, 48, true}};
    // Equals y(n + 7), the lower edge of the last row: 720 for a month of 31 days.
    const int bottom = (n + 11) * 16 + 48;
    for (const Vertical& v : verticals) {
        if (v.wide)
            WideLine(v.x, v.from, v.x, bottom);
        else
            ThinLine(v.x, v.from, v.x, bottom);
    }
}

void PrintMonthlyMainPage(const MonthlyReport& r) {
    const PeriodTable<kMonthlyColumns>& t = r.main;
    PrintReportHeader(r.state.path, r.state.siteName, 0, 14, HeaderKind::Monthly);
    PrintMonthlyColumnHeader(r);
    std::array<int, kMonthlyColumns> one;
    // Day rows have no counts of their own; with 1 throughout, kMissing alone decides which cells
    // stay blank.
    one.fill(1);
    for (int i = 0; i < t.days; ++i) {
        Write(Printf("   %2d ", i + 1));
        // The row writer feeds one step and the next line another, together the 16 dots of a grid
        // row.
        WriteMonthlyRow(r, t.rows[static_cast<std::size_t>(i)], one, false);
        NewLines(1);
    }
    const char* periodLabels[] = {" 上 旬", " 中 旬", " 下 旬"};
    for (int p = 0; p < 3; ++p) {
        const auto& sums = t.periods[static_cast<std::size_t>(p)];
        // Precipitation, sunshine, radiation and snowfall show their sums, the direction its code.
        std::array<int, kMonthlyColumns> counts = sums.count;
        // A count of 1 makes Divided leave the sum unchanged. With 10 days of sunshine adding up
        // to 52 the row shows 52.0, while temperatures adding up to 183 show their mean, 18.3. A
        // period without values still prints blank, because ClosePeriod made it kMissing.
        for (int c : {0, 7, 8, 10, 16}) counts[static_cast<std::size_t>(c)] = 1;
        Write(Sj(periodLabels[p]));
        WriteMonthlyRow(r, Divided(Starred(sums.value, {1, 13, 15}), counts), counts, true);
        NewLines(1);
    }
    const auto& month = t.month;
    Write(Sj(" 合 計"));
    // Stars the columns whose month total is not shown. Column 16 must be among them, since its
    // sum is just what the periods' last days left there.
    WriteMonthlyRow(r, Starred(month.value, {1, 5, 6, 11, 12, 13, 14, 15, 16, 17}), month.count, true);
    NewLines(1);
    Write(Sj(" 平 均"));
    WriteMonthlyRow(r, Divided(Starred(month.value, {1, 13, 15, 16}), month.count), month.count, true);
    NewLines(1);
    Write("  MAX ");
    // No stars here: 13 and 15 hold the directions of the highest speeds and 16 the month's
    // prevailing direction.
    WriteMonthlyRow(r, t.largest, month.count, true);
    NewLines(1);
    Write("  MIN ");
    // The starred 13, 15 and 16 are given no minimum by the computation and still hold the start
    // value 32767.
    WriteMonthlyRow(r, Starred(t.smallest, {0, 1, 10, 11, 12, 13, 14, 15, 16}), month.count, true);
    NewLines(1);
    DrawMonthlyGrid(r);
}

// --- the extra pages ------------------------------------------------------------------------

void DrawMonthlyExtraGrid(int n) {
    if (!Ruling()) return;
    auto y = [](int row) { return 16 * row + 96; };
    WideLine(4, 48, 1012, 48);
    ThinLine(52, 64, 1012, 64);
    WideLine(4, 96, 1012, 96);
    for (int row = 1; row <= n + 7; ++row) {
        const bool wide = row == 10 || row == 20 || row == n || row == n + 3 || row == n + 7;
        if (wide)
            WideLine(4, y(row), 1012, y(row));
        else
            ThinLine(4, y(row), 1012, y(row));
    }
    const int bottom = 16 * n + 208;
    WideLine(4, 48, 4, bottom);
    // A cell is 80 dots wide, which is one blank and 9 characters. The wide lines below fall on
    // each third one, 240 dots apart, and so frame a channel's three cells.
    for (int k = 0; k <= 12; ++k) ThinLine(52 + 80 * k, 64, 52 + 80 * k, bottom);
    for (int x : {52, 292, 532, 772, 1012}) WideLine(x, 48, x, bottom);
}

// index selects from extras and extraStarts alike; the two vectors must stay the same length and
// in the same order.
void PrintMonthlyExtraPage(const MonthlyReport& r, std::size_t index) {
    const PeriodTable<kMonthlyExtraCells>& t = r.extras[index];
    const int start = r.extraStarts[index];
    PrintReportHeader(r.state.path, r.state.siteName, 0, 14, HeaderKind::Monthly);
    PrintExtraHeader(r.state, start, "   日");
    std::array<int, kMonthlyExtraCells> one;
    one.fill(1);
    for (int i = 0; i < t.days; ++i) {
        Write(Printf("   %2d ", i + 1).substr(0, 6));
        WriteExtraRow(r.state, start, t.rows[static_cast<std::size_t>(i)].data(), one.data());
        NewLines(2);
    }
    const char* periodLabels[] = {" 上 旬", " 中 旬", " 下 旬"};
    for (int p = 0; p < 3; ++p) {
        const auto& sums = t.periods[static_cast<std::size_t>(p)];
        Write(Sj(periodLabels[p]));
        // Unlike on the main page, every cell of a period row is a mean, including those of the
        // minimum and maximum columns.
        WriteExtraRow(r.state, start, Divided(sums.value, sums.count).data(), sums.count.data());
        NewLines(2);
    }
    const auto& month = t.month;
    // The four rows share the month's counts, so a cell without values is blank in each of them,
    // including the minimum row with its start value.
    const std::pair<const char*, std::array<double, kMonthlyExtraCells>> rows[] = {
        {" 合 計", month.value}, {" 平 均", Divided(month.value, month.count)}, {"  MAX ", t.largest}, {"  MIN ", t.smallest}};
    for (const auto& [label, values] : rows) {
        Write(Sj(label));
        WriteExtraRow(r.state, start, values.data(), month.count.data());
        NewLines(2);
    }
    DrawMonthlyExtraGrid(t.days);
}

}  // namespace

const MonthlyReport& CurrentMonthlyReport() { return g_monthly; }

// Returns 7 characters for the printf columns, whatever the width on paper; WriteMonthlyRow does
// the narrowing. The free column uses its channel's own format and is blank when there is no such
// channel.
std::string FormatMonthlyCell(const MonthlyReport& r, double value, int column) {
    if (value == kMissing) return Blanks(7);
    const double v = common::AddRoundingBias(value);
    switch (column) {
        case 5:
        case 6:
        case 9:
        case 10: return Cell7("%7.0f", v);
        case 8: return Cell7("%7.2f", v);
        case 13:
        case 15:
        case 16: return common::GetDirectionName(v);
        case 17: {
            const settings::ChannelRecord* c = ReportChannel(r.state, Ch(r, 17));
            return c ? common::FormatChannelValue(value, c->format) : Blanks(7);
        }
        default: return Cell7("%7.1f", v);
    }
}

std::string FormatExtraCell(const ReportState& state, double value, int channel) {
    if (value == kMissing) return Blanks(9);
    const settings::ChannelRecord* c = ReportChannel(state, channel);
    const int format = c ? c->format : 0;
    std::string text;
    // Formats 2 to 6 give 1 to 5 decimals: format 4 builds "%9.3f". Without a channel record the
    // format counts as 0 and the value prints as a whole number.
    if (format >= 2 && format <= 6) {
        char fmt[8];
        std::snprintf(fmt, sizeof fmt, "%%9.%df", format - 1);
        text = Printf(fmt, store::RoundToDecimals(value, format - 1));
    } else if (format == common::kFormatDirection) {
        text = Blanks(2) + common::GetDirectionName(common::DegreesToDirectionCode(common::AddRoundingBias(value)));
    } else {
        text = Printf("%9.0f", store::RoundToInteger(value));
    }
    // An overlong text loses its end, not its start, to keep the columns aligned.
    return text.substr(0, 9);
}

// values and counts must each point to kMonthlyExtraCells entries. Cell k belongs to channel entry
// start + k / 3, so cell 7 is the second figure of entry start + 2.
void WriteExtraRow(const ReportState& state, int start, const double* values, const int* counts) {
    for (int k = 0; k < static_cast<int>(kMonthlyExtraCells); ++k) {
        CellSeparator();
        Write(" ");
        // The star is excluded from the count test so that it prints even where nothing was
        // counted.
        if (values[k] == kMissing || (values[k] != kNotApplicable && counts[k] == 0))
            Write(Blanks(9));
        else if (values[k] == kNotApplicable)
            Write("     *   ");
        else
            Write(FormatExtraCell(state, values[k], state.extra[static_cast<std::size_t>(start + k / 3)]));
    }
}

void PrintExtraHeader(const ReportState& state, int start, const char* firstHeading) {
    NewLines(1);
    std::string names = Blanks(18);
    std::string units = Blanks(9);
    for (int k = 0; k < 4; ++k) {
        const int e = state.extra[static_cast<std::size_t>(start + k)];
        // The gap of 22 and the name of 8 make 30 characters, the width of a channel's three
        // cells; a unit with its padding takes the 10 of one cell.
        if (k > 0) names += Blanks(22);
        names += PadBytes(ChannelName(state, e), 8);
        for (int j = 0; j < 3; ++j) units += PadBytes(ChannelUnit(state, e), 5) + Blanks(5);
    }
    Write(names);
    NewLines(2);
    Write(Sj(firstHeading) + Sj("    最 小     最 大     平 均     最 小     最 大     平 均     ") +
          Sj("最 小     最 大     平 均     最 小     最 大     平 均    "));
    NewLines(2);
    Write(units);
    NewLines(2);
}

// Works on the local r until everything is computed. Returns 0 when pages wait to be printed, and
// -1 on a failure, a cancel or after the text file has been handled.
int PrepareMonthlyReport(const ReportAsk& ask) {
    MonthlyReport r;
    ReportChoice choice;
    if (!BeginReport(r.state, common::kMonthlyConditions, "月報作成　条件ファイル入力エラー", ask, choice)) return -1;
    common::ReportOptions& o = common::Report();

    std::int16_t yy = 0, mm = 0;
    ReportYearMonth(r.state.path, yy, mm);
    const int days = ReportMonthDays(yy, mm);
    if (r.state.stats.site->record.settings.extendedReports == 1)
        r.extraStarts = SelectExtraGroups(r.state, common::kMonthlyExtraConditions, 4, DataChannelCountOf(r.state.path));
    const store::MonthSlot& month = store::GetMonthSlot(0);
    ComputeMainTable(r, month, days);
    // Keeps extras parallel to extraStarts, on which PrintMonthlyExtraPage relies.
    for (int start : r.extraStarts) r.extras.push_back(ComputeExtraTable(r, month, days, start));
    // Takes the marks held in memory, not those of the file as the daily report does, and copies
    // them so that later edits do not change a report already prepared.
    const store::WeatherMarkTable& marks = store::WeatherMarks();
    for (std::size_t i = 0; i < r.marks.size(); ++i) r.marks[i] = marks[i];

    g_monthly = std::move(r);
    o.pageCount = static_cast<std::int16_t>(1 + g_monthly.extraStarts.size());
    if (o.outputMode == common::kReportToFile) {
        OutputMonthlyReport();
        return -1;
    }
    return 0;
}

// In file mode the main page and the extra pages go into one text, written as a single file for
// the month; otherwise one call draws one page.
void OutputMonthlyReport() {
    const MonthlyReport& r = g_monthly;
    common::ReportOptions& o = common::Report();
    if (o.outputMode == common::kReportToFile) {
        o.textFile.clear();
        PrintMonthlyMainPage(r);
        for (std::size_t j = 0; j < r.extras.size(); ++j) PrintMonthlyExtraPage(r, j);
        const std::string bytes = std::move(o.textFile);
        o.textFile.clear();
        WriteReportFile(MonthlyReportFile(r.state.path), bytes);
        return;
    }
    // Page 1 is the main page and page 2 is extras[0]. A page number outside the report draws
    // nothing.
    if (o.currentPage == 1)
        PrintMonthlyMainPage(r);
    else if (o.currentPage >= 2 && static_cast<std::size_t>(o.currentPage - 2) < r.extras.size())
        PrintMonthlyExtraPage(r, static_cast<std::size_t>(o.currentPage - 2));
}

namespace detail {
void ResetMonthlyReport() { g_monthly = MonthlyReport{}; }
}  // namespace detail

}  // namespace reports
