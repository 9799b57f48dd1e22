// The site-settings print: the current site's header line, folder, terminal options and one
// line a channel, written through the report output layer on one page.
#include <algorithm>
#include <cstdio>

#include "common/drawinglayer.h"
#include "common/formatting.h"
#include "common/report.h"
#include "platform/cp932.h"
#include "settings/sitedialogs.h"
#include "settings/sitefile.h"

namespace settings {
namespace {

std::string Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// The name of a value in a table of names (CP932); blanks as wide as the widest name for a
// value the table has no name for.
std::string NameOf(const std::vector<std::string>& names, int value) {
    if (value >= 0 && value < static_cast<int>(names.size()) && !names[value].empty()) return names[value];
    std::size_t width = 0;
    for (const std::string& n : names) width = std::max(width, n.size());
    return std::string(width, ' ');
}

std::vector<std::string> SjTable(std::initializer_list<const char*> utf8) {
    std::vector<std::string> out;
    for (const char* s : utf8) out.push_back(Sj(s));
    return out;
}

void Write(const std::string& text) { common::ReportWrite(text); }

void NewLines(int n) {
    for (int i = 0; i < n; ++i) common::ReportNewLine();
}

using common::Printf;

std::string LimitText(double v) { return v == kMissing ? std::string(9, ' ') : Printf("%9.3f", v); }

// Fixed-pitch text of 12 by 6 units: a channel line of 113 characters fits the 700 units of
// the page, and two lines a channel keep the 28 channels on it.
void SelectPrintFont() {
    common::GfxSetFont(12, 6, 0, 0, 400, "ＭＳ ゴシック");
    common::GfxDrawText(0, 0, "", 0, 15, common::kFontText);
}

}  // namespace

std::string PrintConnectionName(int connectionType) {
    static const std::vector<std::string> names =
        SjTable({"", " ダイヤル回線 ", " プッシュ回線 ", " オンライン   ", " モニター     "});
    return NameOf(names, connectionType);
}

std::string PrintSaveIntervalName(int saveInterval) {
    static const std::vector<std::string> names =
        SjTable({"", "   １秒 ", "   ２秒 ", "   ５秒 ", " １０秒 ", " １５秒 ", " ２０秒 ", " ３０秒 ", " 　１分 ",
                 "   ２分 ", "   ５分 ", " １０分 ", " １５分 ", " ２０分 ", " ３０分 ", " 無  効 "});
    return NameOf(names, saveInterval);
}

std::string PrintFormatName(int format) {
    static const std::vector<std::string> names = SjTable({" 無  効 ", " ####### ", " #####.# ", " ####.## ", " ###.### ",
                                                           " ##.#### ", " #.##### ", "   風向  ", "  hh:mm  "});
    return NameOf(names, format);
}

std::string PrintBaudName(int baudIndex) {
    static const std::vector<std::string> names =
        SjTable({" 2400 ", " 4800 ", " 9600 ", " 14400 ", " 19200 ", " 38400 ", " 56000 ", " 128000 ", " 256000 "});
    return NameOf(names, baudIndex);
}

std::string SitePrintChannelLine(const SiteRecord& rec, int channel) {
    const ChannelRecord& c = rec.channels[channel - 1];
    std::string line = Printf("  ch%02d - %02d    ", channel, c.input);
    line += Printf(" %8s %8.3f %8.3f  %s %s%8d%8d%4d%8d", c.name.c_str(), c.coefA, c.coefB,
                   PrintFormatName(c.format).c_str(), c.unit.c_str(), c.scaleMax, c.scaleMin, c.convKind,
                   c.dayConv + 1);
    line += LimitText(c.upperLimit);
    line += LimitText(c.lowerLimit);
    line += Printf("%8d", c.measMode + 1);
    return line;
}

void PrintSiteSettings() {
    common::Report().outputMode = common::kReportToPrinter;
    SelectPrintFont();
    const std::shared_ptr<const SiteState> site = CurrentSite();
    const SiteRecord& rec = site->record;
    const SiteHeader& h = rec.header;
    const SiteSettings& s = rec.settings;

    NewLines(2);
    Write(Printf("%s %s  %s %s %s %s", Sj(" 観測地点 ").c_str(), h.name.c_str(), s.siteCode.c_str(),
                 Sj(" 電話番号 ").c_str(), h.telephone.c_str(), PrintConnectionName(h.connectionType).c_str()));
    NewLines(2);
    Write(Printf("%s %s", Sj(" ファイル出力先 ").c_str(), s.dataDir.c_str()));
    NewLines(2);
    Write(Printf("%s%s%s %s %s %s", Sj(" 保存間隔 ").c_str(), PrintSaveIntervalName(s.saveInterval).c_str(),
                 Sj(" 通信ポート ").c_str(), s.portText.c_str(), Sj(" 通信速度 ").c_str(),
                 PrintBaudName(s.loggerBaud).c_str()));
    NewLines(6);
    for (const char* heading : {" ﾁｬﾝﾈﾙ ", "接続先 ", "  要素名   ", "  係数ａ ", "  係数ｂ ", " 出力形式 ", "  単位 ",
                                " 最大値 ", " 最小値 ", " SW ", " 日変換 ", "  上限値 ", "  下限値 ", " 測定ﾓｰﾄﾞ "})
        Write(Sj(heading));
    NewLines(2);
    for (int ch = 1; ch <= kChannels; ++ch) {
        Write(SitePrintChannelLine(rec, ch));
        NewLines(2);
    }
    NewLines(2);
}

}  // namespace settings
