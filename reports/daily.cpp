/*
 * Works out a range of days in full and then hands the finished pages to the printer, the preview
 * or one text file a day. PrepareDailyReport builds a local report, moves it into g_daily once it
 * is complete, and OutputDailyReport only formats what it finds there, so preparation has to come
 * first. Within a day the hours must be taken in ascending order, because the snowfall of an hour
 * is measured against state.lastSnowDepth, which the hours before it have moved on. Main pages and
 * extra pages sit in two vectors tied together by day order alone, and DailyPageAt turns a page
 * number back into a position in them.
 */
#include "reports/daily.h"

#include <cmath>

#include "common/datetime.h"
#include "common/errorlog.h"
#include "common/formatting.h"
#include "common/messages.h"
#include "common/report.h"
#include "platform/files.h"
#include "settings/siterecord.h"
#include "settings/sitefile.h"
#include "reports/state.h"
#include "store/monthtable.h"
#include "store/valueformat.h"
#include "store/weathermarks.h"

namespace reports {
namespace {

// Replaced only after a new report has been worked out completely: a cancel or a failure in
// PrepareDailyReport leaves the earlier report here.
DailyReport g_daily;

constexpr int kSnowColumn = 5;
// Just under 2, so a depth of 2 with a little floating-point noise still counts while 1 does not.
constexpr double kSmallestDepth = 1.9999;

int Ch(const DailyReport& r, int column) { return r.state.channels[static_cast<std::size_t>(column)]; }

// The first depth of at least 1.9999 of the day's hours 24 down to 2 (hour index 0 is not
// looked at); found false when there is none.
double LastDepthOfDay(const store::MonthSlot& month, int dayIndex, int channel, bool& found) {
    // Callers that ignore found get 0 for a day without a depth, which cannot be confused with a
    // real result, since those are at least 1.9999.
    found = false;
    for (int h = 23; h >= 1; --h) {
        const double v = month.Value(dayIndex, h, channel);
        if (v != kMissing && v >= kSmallestDepth) {
            found = true;
            return v;
        }
    }
    return 0;
}

// The hour's values of the 13 columns; the snowfall runs on from state.lastSnowDepth.
std::array<double, kDailyColumns> LoadDailyHourRow(DailyReport& r, const store::MonthSlot& month, int d, int h) {
    // Left uninitialised on purpose of speed or not, it is filled for the 13 columns by the loop
    // below before anything reads it.
    std::array<double, kDailyColumns> row;
    const store::StatsSettings& s = r.state.stats;
    for (int c = 0; c < kDailyColumns; ++c) {
        const int ch = Ch(r, c);
        // The mask works on the stored value with its channel, so it comes before the unit
        // conversions.
        double v = MaskedValue(r.state, month.Value(d, h, ch), ch);
        switch (c) {
            case 2: v = store::RoundHumidityValue(v); break;
            case 3: v = store::MinutesToHours(v); break;
            case 4: v = store::ScaleSolarRadiation(v, s.solarFactor); break;
            default: break;
        }
        row[static_cast<std::size_t>(c)] = v;
    }
    double& depth = row[kSnowColumn];
    // Rounding comes before the threshold: a depth that rounds to 1 is dropped and one that rounds
    // to 2 is kept. The test after it relies on kMissing passing through the rounding unchanged.
    depth = store::RoundToInteger(depth);
    if (depth != kMissing && depth < kSmallestDepth) depth = kMissing;
    double& fall = row[6];
    // An hour without a depth leaves lastSnowDepth alone, so the next depth is compared with the
    // last known one. Starting from 0, the depths 5, missing, 8, 6 give the snowfalls 0, missing,
    // 3, 0: the first depth has nothing to be compared with, and a shrinking cover counts as 0.
    if (depth == kMissing) {
        fall = kMissing;
    } else {
        fall = r.state.lastSnowDepth == 0 ? 0 : std::max(depth - r.state.lastSnowDepth, 0.0);
        r.state.lastSnowDepth = depth;
    }
    // From here on both direction columns hold direction codes instead of degrees, which the
    // tally, the calm code and FormatDailyCell depend on.
    for (int c : {8, 10}) row[static_cast<std::size_t>(c)] = common::DegreesToDirectionCode(row[static_cast<std::size_t>(c)]);
    // The stored value is the minute within the hour; adding the hour index times 100 packs it as
    // hhmm. Minute 25 at h = 13 becomes 1325, printed as 13:25 in the row labelled 14:00.
    if (row[11] != kMissing) row[11] += h * 100;
    return row;
}

// One pass over the 24 hours fills the rows, totals, counts and extremes together. It changes
// r.state.lastSnowDepth on the way, which is why r is not const.
DailyMainPage ComputeMainPage(DailyReport& r, const store::MonthSlot& month, int d, int mark) {
    DailyMainPage p;
    p.day = d;
    p.mark = mark;
    // Seeds the running depth before hour index 0 is loaded, so a page does not depend on which
    // day was computed before it.
    r.state.lastSnowDepth = LoadPrevDaySnowDepth(r, month, d);
    p.sum.fill(0);
    p.count.fill(0);
    // The start values let the first present value win both comparisons. They stay in place for a
    // column without values, so the printing tests count before it uses them.
    p.largest.fill(kMissing);
    p.smallest.fill(32767);
    store::DirectionCounts directions{};
    // The small addition makes a speed equal to the limit count as calm despite floating-point
    // noise.
    const double calm = r.state.stats.calmLimit + 0.000001;
    for (int h = 0; h < 24; ++h) {
        std::array<double, kDailyColumns> row = LoadDailyHourRow(r, month, d - 1, h);
        for (std::size_t c = 0; c < kDailyColumns; ++c) {
            const double v = row[c];
            if (v == kMissing) continue;
            // A speed column stands directly before its direction column, so the calm code is in
            // place by the time the loop reaches that direction and reads it.
            if ((c == 7 || c == 9) && v <= calm) row[c + 1] = store::kCalmCode;
            if (c == 8) {
                // Rounds the code to the nearest whole number and tallies 1 to 16 in slots 0 to
                // 15; a code outside that range is left out of the tally but still counted in
                // count[8].
                const int k = static_cast<int>(std::trunc(v + 0.5));
                if (k >= 1 && k <= 16) ++directions[static_cast<std::size_t>(k - 1)];
            }
            p.sum[c] += v;
            ++p.count[c];
            // Directions and gust times have no extremes of their own: 10 and 11 are filled from
            // column 9 and 8 after the loop. Their smallest stays at 32767, which the summary
            // hides behind stars.
            if (c == 8 || c == 10 || c == 11) continue;
            // Ties go to the later hour; the largest gust brings its direction and time along.
            if (v >= p.largest[c]) {
                p.largest[c] = v;
                if (c == 9) {
                    p.largest[10] = row[10];
                    p.largest[11] = row[11];
                }
            }
            if (v <= p.smallest[c]) p.smallest[c] = v;
        }
        // Stored after the column loop so that the printed row includes the calm codes set there.
        p.rows[static_cast<std::size_t>(h)] = row;
    }
    // The maximum row's wind direction is the day's prevailing direction.
    p.largest[8] = p.count[8] > 0 ? store::PickModeDirection(directions) : kMissing;
    return p;
}

// Values are kept unrounded here; rounding and the change from degrees to a direction happen in
// FormatDailyExtraCell. start + i must lie within the extra channels, which the choice of groups
// in PrepareDailyReport has to ensure.
DailyExtraPage ComputeExtraPage(const DailyReport& r, const store::MonthSlot& month, int d, int start) {
    DailyExtraPage p;
    p.day = d;
    p.start = start;
    p.sum.fill(0);
    p.count.fill(0);
    p.largest.fill(kMissing);
    p.smallest.fill(32767);
    for (int h = 0; h < 24; ++h) {
        for (std::size_t i = 0; i < kDailyExtraColumns; ++i) {
            const int e = r.state.extra[static_cast<std::size_t>(start) + i];
            const double v = MaskedValue(r.state, month.Value(d - 1, h, e), e);
            p.rows[static_cast<std::size_t>(h)][i] = v;
            if (v == kMissing) continue;
            p.sum[i] += v;
            ++p.count[i];
            if (v >= p.largest[i]) p.largest[i] = v;
            if (v <= p.smallest[i]) p.smallest[i] = v;
        }
    }
    return p;
}

// The marks of the report's month from its ".WEA", without touching the marks in memory
// (which the editor may hold); false when the file is missing or unreadable.
bool ReadReportWeatherMarks(const std::string& path, store::WeatherMarkTable& marks) {
    std::string text;
    // When this fails marks is left unfilled, so the caller must look at the result before using
    // the table.
    if (!platform::ReadWholeFile(store::WeatherMarkFilePath(path), text)) return false;
    return store::ParseWeatherMarkText(text, store::LoadedMonthDays(path), marks) == 0;
}

// --- the pages ------------------------------------------------------------------------------

void PrintWeatherMarkBlock(const DailyReport& r) {
    // The block feeds 1 + 2 + 3 = 6 steps. At 8 dots a step that is 48 dots, the distance by which
    // DrawDailyRuling moves the table down when there is a mark.
    NewLines(1);
    Write(Sj(" 時　間 天  気 "));
    NewLines(2);
    Write(" " + r.hourText + Sj("  時    "));
    NewLines(3);
}

void PrintDailyColumnHeader(const DailyReport& r) {
    const std::string name = CenterText(ChannelName(r.state, 8), 6);
    const std::string unit = CenterText(ChannelUnit(r.state, 8), 5);
    NewLines(1);
    Write(Sj(" 時　間 降水量 気　温 湿　度 日　照 全　天 積　雪 降　雪 風　速 風　向") + Sj(" 　　最大瞬間風速　　 ") + name);
    NewLines(2);
    Write(Sj("                             時　間 日　射 深　さ 深　さ              ") + Sj(" 風　速 風　向 起　時"));
    NewLines(2);
    Write(Sj("  hh:mm   mm     ℃     %     hour   MJ/㎡   cm     cm     m/s   (16) ") + Sj("   m/s   (16)   Time   ") +
          unit);
    NewLines(2);
}

void PrintHourRows(const DailyReport& r, const DailyMainPage& p) {
    for (int h = 0; h < 24; ++h) {
        common::ReportCarriageReturn();
        // Hour index 0 is labelled 01:00 and index 23 is labelled 24:00.
        Write(Printf("  %02d:00", h + 1));
        for (int c = 0; c < kDailyColumns; ++c) {
            const double v = p.rows[static_cast<std::size_t>(h)][static_cast<std::size_t>(c)];
            if (v == kMissing)
                WriteCell(Blanks(7));
            else if (c == 11)
                WriteCell(FormatGustTime(v));
            else
                WriteCell(FormatDailyCell(r, MaskedValue(r.state, v, Ch(r, c)), c));
        }
        NewLines(2);
    }
}

// Prints four rows from one table of label, starred columns and kind. The star test comes first,
// so a starred column shows its star even on a day without values.
void PrintDailySummary(const DailyReport& r, const DailyMainPage& p) {
    struct Row {
        const char* label;
        std::array<bool, kDailyColumns> star;
        int kind;  // 0 sum, 1 mean, 2 largest, 3 smallest
    };
    auto stars = [](std::initializer_list<int> cs) {
        std::array<bool, kDailyColumns> a{};
        for (int c : cs) a[static_cast<std::size_t>(c)] = true;
        return a;
    };
    const Row rows[] = {{" 合　計", stars({2, 5, 7, 8, 9, 10, 11, 12}), 0},
                        {" 平　均", stars({8, 10, 11}), 1},
                        {" ＭＡＸ", stars({}), 2},
                        {" ＭＩＮ", stars({5, 6, 8, 9, 10, 11}), 3}};
    for (const Row& row : rows) {
        common::ReportCarriageReturn();
        NewLines(1);
        common::ReportCarriageReturn();
        Write(Sj(row.label));
        for (std::size_t c = 0; c < kDailyColumns; ++c) {
            if (row.star[c]) {
                WriteCell(StarCell());
                continue;
            }
            // Avoids a division by zero in the mean row and keeps the unused start value 32767 off
            // the minimum row.
            if (p.count[c] == 0) {
                WriteCell(Blanks(7));
                continue;
            }
            double v = 0;
            switch (row.kind) {
                case 0: v = p.sum[c]; break;
                case 1: v = p.sum[c] / p.count[c]; break;
                case 2: v = p.largest[c]; break;
                default: v = p.smallest[c]; break;
            }
            // Column 11 can have values while the largest gust's own hour had no time, so a
            // missing time is still possible here although the count is not 0.
            if (row.kind == 2 && c == 11)
                WriteCell(v == kMissing ? Blanks(7) : FormatGustTime(v));
            else
                WriteCell(FormatDailyCell(r, MaskedValue(r.state, v, Ch(r, static_cast<int>(c))), static_cast<int>(c)));
        }
        NewLines(2);
    }
}

void DrawDailyRuling(int mark) {
    if (!Ruling()) return;
    // The height of 528 dots is 48 for the header, 24 hour rows of 16 and 4 summary rows of 24.
    // With a mark both ends move by 48, to 96 and 624.
    int top = 48, bottom = 576;
    if (mark != -1) {
        store::DrawWeatherMark(84, 64, mark);
        for (int y : {48, 64, 80}) WideLine(4, y, 116, y);
        WideLine(4, 48, 4, 80);
        WideLine(116, 48, 116, 80);
        ThinLine(60, 48, 60, 80);
        top = 96;
        bottom = 624;
    }
    WideLine(4, top, 1028, top);
    WideLine(4, bottom, 1028, bottom);
    WideLine(4, top + 48, 788, top + 48);
    WideLine(564, top + 16, 732, top + 16);
    // Row h ends at top + 48 + 16 * h, so these 23 lines separate the 24 hour rows; the line at
    // top + 432 closes the last one.
    for (int i = 1; i <= 23; ++i) ThinLine(4, top + 16 * (i + 3), 788, top + 16 * (i + 3));
    WideLine(4, top + 432, 788, top + 432);
    for (int i = 1; i <= 3; ++i) ThinLine(4, top + 432 + 24 * i, 788, top + 432 + 24 * i);
    for (int i = 0; i <= 14; ++i) {
        const int x = 56 * i + 4;
        if (i == 11 || i == 12)
            ThinLine(x, top + 16, x, bottom);
        else
            WideLine(x, top, x, bottom);
    }
    WideLine(1028, top, 1028, bottom);
}

// The weather block and the ruling both test the mark against -1; they must agree, or text and
// lines drift apart.
void PrintDailyMainPage(const DailyReport& r, const DailyMainPage& p) {
    PrintReportHeader(r.state.path, r.state.siteName, p.day, 12, HeaderKind::Daily);
    if (p.mark != -1) PrintWeatherMarkBlock(r);
    PrintDailyColumnHeader(r);
    PrintHourRows(r, p);
    PrintDailySummary(r, p);
    DrawDailyRuling(p.mark);
}

void PrintDailyExtraHeader(const DailyReport& r, int start) {
    NewLines(1);
    std::string names = Sj(" 時　間 ");
    std::string units = "  hh:mm ";
    for (int i = 0; i < kDailyExtraColumns; ++i) {
        const int e = r.state.extra[static_cast<std::size_t>(start + i)];
        // One blank, 9 bytes and one blank make 11, the width of the cells from
        // FormatDailyExtraCell, so names and units stand over their values.
        names += " " + PadBytes(ChannelName(r.state, e), 9) + " ";
        units += " " + PadBytes(ChannelUnit(r.state, e), 9) + " ";
    }
    Write(names);
    NewLines(2);
    Write(units);
    NewLines(2);
}

// The header takes 32 dots, the hours 24 * 16 = 384 down to 464, and the four summary rows 24 each
// down to 560. The value columns are 88 dots wide, from x = 60 to 764.
void DrawDailyExtraRuling() {
    if (!Ruling()) return;
    WideLine(4, 48, 996, 48);
    WideLine(4, 80, 764, 80);
    for (int i = 1; i <= 23; ++i) ThinLine(4, 48 + 16 * (i + 2), 764, 48 + 16 * (i + 2));
    WideLine(4, 464, 764, 464);
    for (int i = 1; i <= 3; ++i) ThinLine(4, 464 + 24 * i, 764, 464 + 24 * i);
    WideLine(4, 560, 996, 560);
    WideLine(4, 48, 4, 560);
    WideLine(60, 48, 60, 560);
    for (int i = 2; i <= 9; ++i) WideLine(88 * i - 28, 48, 88 * i - 28, 560);
    WideLine(996, 48, 996, 560);
}

void PrintDailyExtraPage(const DailyReport& r, const DailyExtraPage& p) {
    PrintReportHeader(r.state.path, r.state.siteName, p.day, 12, HeaderKind::Daily);
    PrintDailyExtraHeader(r, p.start);
    auto cell = [&](double v, int i) {
        const int e = r.state.extra[static_cast<std::size_t>(p.start + i)];
        return FormatDailyExtraCell(r, v, e);
    };
    for (int h = 0; h < 24; ++h) {
        Write(Printf("  %02d:00", h + 1));
        for (int i = 0; i < kDailyExtraColumns; ++i) WriteCell(cell(p.rows[static_cast<std::size_t>(h)][static_cast<std::size_t>(i)], i));
        NewLines(2);
    }
    NewLines(1);
    const char* labels[] = {" 合　計", " 平　均", " ＭＡＸ", " ＭＩＮ"};
    for (int k = 0; k < 4; ++k) {
        Write(Sj(labels[k]));
        for (std::size_t i = 0; i < kDailyExtraColumns; ++i) {
            if (p.count[i] == 0) {
                WriteCell(Blanks(11));
                continue;
            }
            const double v = k == 0 ? p.sum[i] : k == 1 ? p.sum[i] / p.count[i] : k == 2 ? p.largest[i] : p.smallest[i];
            WriteCell(cell(v, static_cast<int>(i)));
        }
        // Three steps match the 24-dot summary rows; the last row needs no gap to a following one.
        NewLines(k == 3 ? 2 : 3);
    }
    DrawDailyExtraRuling();
}

// Also the stride through the page numbers, so the page count, the output and DailyPageAt must
// take it from here.
int PagesPerDay(const DailyReport& r) { return static_cast<int>(r.extraStarts.size()) + 1; }

}  // namespace

const DailyReport& CurrentDailyReport() { return g_daily; }

// Returns 0 when there is nothing to compare with. prevMonthDepth keeps the answer for day 1, with
// -1 standing for not yet looked up.
double LoadPrevDaySnowDepth(DailyReport& r, const store::MonthSlot& month, int day) {
    ReportState& s = r.state;
    const int snow = Ch(r, kSnowColumn);
    bool found = false;
    // Day indexes start at 0, so day 5 looks at index 3, which is day 4. Days further back are not
    // searched.
    if (day > 1) return LastDepthOfDay(month, day - 2, snow, found);
    if (s.prevMonthDepth != -1.0) return s.prevMonthDepth;
    LastDepthOfDay(month, 0, snow, found);
    // Without a depth on day 1 there is no snowfall to work out, so the previous month's file is
    // not read and a missing file raises no message.
    if (!found) return s.prevMonthDepth = 0;
    // Stepping back from the 1st gives the last day of the previous month and also crosses the
    // year: from January it lands in December of the year before.
    std::int16_t yy = 0, mm = 0, dd = 1;
    ReportYearMonth(s.path, yy, mm);
    common::DecDayYmd(yy, mm, dd);
    double depth = 0;
    ReportMonth previous;
    // A file that cannot be read is reported and counts as depth 0. That 0 is cached below as
    // well, so a second call neither reads nor complains again.
    if (!ReadReportMonth(ReportMonthFile(s.path, yy, mm), previous))
        common::err_disp("前月データファイル読み取り　エラー");
    else
        depth = LastDepthOfDay(*previous.slot, ReportMonthDays(yy, mm) - 1, snow, found);
    return s.prevMonthDepth = depth;
}

std::string FormatGustTime(double value) {
    // Splits the packed hhmm value again: 905 gives hour 9 and minute 5, printed as two blanks and
    // 09:05.
    const int t = static_cast<std::int16_t>(std::trunc(value + 0.5));
    return Printf("  %02d:%02d", t / 100, t % 100).substr(0, 7);
}

std::string FormatDailyCell(const DailyReport& r, double value, int column) {
    if (value == kMissing) return Blanks(7);
    // The bias serves the printf formats and direction names; the free column passes the plain
    // value to its channel's own format.
    const double v = common::AddRoundingBias(value);
    switch (column) {
        case 2:
        case 5:
        case 6: return Cell7("%7.0f", v);
        case 4: return Cell7("%7.2f", v);
        case 8:
        case 10: return common::GetDirectionName(v);
        case 12: {
            const settings::ChannelRecord* c = ReportChannel(r.state, Ch(r, 12));
            return c ? common::FormatChannelValue(value, c->format) : Blanks(7);
        }
        default: return Cell7("%7.1f", v);
    }
}

std::string FormatDailyExtraCell(const DailyReport& r, double value, int channel) {
    if (value == kMissing) return Blanks(11);
    const settings::ChannelRecord* c = ReportChannel(r.state, channel);
    const int format = c ? c->format : 0;
    std::string text;
    // Formats 2 to 6 mean 1 to 5 decimals: format 3 builds "%11.2f" and rounds to 2 decimals
    // first. The built format has 6 characters and so fits the 8-byte buffer.
    if (format >= 2 && format <= 6) {
        char fmt[8];
        std::snprintf(fmt, sizeof fmt, "%%11.%df", format - 1);
        text = Printf(fmt, store::RoundToDecimals(value, format - 1));
    } else if (format == common::kFormatDirection) {
        text = Blanks(4) + common::GetDirectionName(common::DegreesToDirectionCode(common::AddRoundingBias(value)));
    } else {
        text = Printf("%11.0f", store::RoundToInteger(value));
    }
    return text.substr(0, 11);
}

std::string ReadWeatherHourText() {
    std::string text;
    const std::string key = Sj("天気マーク時間=");
    // The key has to open the file, and it is converted with Sj so that it is compared in the
    // file's own encoding.
    if (platform::ReadFilePrefix(common::ProgramPath("wea_tim.sst"), 4096, text) == 0 && text.starts_with(key)) {
        std::size_t end = key.size();
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != '\n' &&
               text[end] != '\0')
            ++end;
        // An empty value falls through to the default. Otherwise the text up to the first blank,
        // tab, line end or NUL is taken, cut to 10 bytes.
        if (end > key.size()) return CutBytes(std::string_view(text).substr(key.size(), end - key.size()), 10);
    }
    return Sj("９");
}

// Everything is collected in the local r, so each early return leaves g_daily as it was. The -1
// after writing files tells the caller that there is nothing left to print.
int PrepareDailyReport(const ReportAsk& ask) {
    DailyReport r;
    ReportChoice choice;
    if (!BeginReport(r.state, common::kDailyConditions, "日報作成　条件ファイル入力エラー", ask, choice)) return -1;
    common::ReportOptions& o = common::Report();

    std::int16_t yy = 0, mm = 0;
    ReportYearMonth(r.state.path, yy, mm);
    const int n = ReportMonthDays(yy, mm);
    r.startDay = choice.startDay;
    r.endDay = choice.endDay;
    // The range must lie within the month and not run backwards, since its days index the month
    // data and the marks directly.
    if (r.startDay < 1 || r.startDay > n || r.endDay < r.startDay || r.endDay > n) {
        common::err_disp("印刷範囲設定　エラー");
        return -1;
    }
    if (r.state.stats.site->record.settings.extendedReports == 1)
        r.extraStarts = SelectExtraGroups(r.state, common::kDailyExtraConditions, 8, DataChannelCountOf(r.state.path));

    const store::MonthSlot& month = store::GetMonthSlot(0);
    store::WeatherMarkTable marks;
    const bool haveMarks = ReadReportWeatherMarks(r.state.path, marks);
    r.hourText = ReadWeatherHourText();
    for (int d = r.startDay; d <= r.endDay; ++d) {
        // The push order is a contract: extra page j of the k-th day ends up at k *
        // extraStarts.size() + j, which is how OutputDailyReport finds it.
        r.mains.push_back(ComputeMainPage(r, month, d, haveMarks ? marks[static_cast<std::size_t>(d - 1)] : -1));
        for (int start : r.extraStarts) r.extras.push_back(ComputeExtraPage(r, month, d, start));
    }
    g_daily = std::move(r);
    // Days 3 to 5 with one extra group give 3 * 2 = 6 pages.
    o.pageCount = static_cast<std::int16_t>((g_daily.endDay - g_daily.startDay + 1) * PagesPerDay(g_daily));
    if (o.outputMode == common::kReportToFile) {
        OutputDailyReport();
        return -1;
    }
    return 0;
}

void OutputDailyReport() {
    const DailyReport& r = g_daily;
    common::ReportOptions& o = common::Report();
    const int perDay = PagesPerDay(r);
    const int extrasPerDay = perDay - 1;
    if (o.outputMode == common::kReportToFile) {
        for (std::size_t k = 0; k < r.mains.size(); ++k) {
            o.textFile.clear();
            PrintDailyMainPage(r, r.mains[k]);
            for (int j = 0; j < extrasPerDay; ++j)
                PrintDailyExtraPage(r, r.extras[k * static_cast<std::size_t>(extrasPerDay) + static_cast<std::size_t>(j)]);
            // The buffer is cleared again after the move because a moved-from string has no
            // specified content.
            const std::string bytes = std::move(o.textFile);
            o.textFile.clear();
            // The first file that fails ends the run; the files of earlier days stay written.
            if (!WriteReportFile(DailyReportFile(r.state.path, r.mains[k].day), bytes)) break;
        }
        return;
    }
    const DailyPage page = DailyPageAt(r, o.currentPage);
    if (page.day == 0) return;
    const std::size_t k = static_cast<std::size_t>(page.day - r.startDay);
    if (page.extra == 0)
        PrintDailyMainPage(r, r.mains[k]);
    else
        PrintDailyExtraPage(r, r.extras[k * static_cast<std::size_t>(extrasPerDay) + static_cast<std::size_t>(page.extra - 1)]);
}

// For a range from day 3 with 2 pages a day, page 4 gives k = 3, hence day 3 + 1 = 4 and extra
// page 1. Page 0 or a page past the end gives day 0, on which OutputDailyReport draws nothing.
DailyPage DailyPageAt(const DailyReport& r, int page) {
    const int perDay = PagesPerDay(r);
    const int k = page - 1;
    if (k < 0 || k / perDay >= static_cast<int>(r.mains.size())) return {};
    return {r.startDay + k / perDay, k % perDay};
}

namespace detail {
void ResetDailyReport() { g_daily = DailyReport{}; }
}  // namespace detail

}  // namespace reports
