/*
 * Converts site and channel records to the texts and list indexes of two dialogs and back,
 * checking what the user typed. A Load function fills a form from the record; the matching Store
 * function gets the edited form together with the form as first shown, and writes only the fields
 * that differ. Store works on a copy and replaces the record at the end, so a refusal, reported
 * with a message and the control to focus, leaves the record untouched. Record texts are CP932 and
 * form texts UTF-8. The item lists at the end must keep their order, because the indexes are
 * stored.
 */
#include "settings/sitedialogs.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include "common/formatting.h"
#include "platform/cp932.h"

namespace settings {
namespace {

// Control ids of the two dialogs, where a refusal puts the focus.
namespace site {
constexpr int kName = 1005, kCode = 1006, kFolder = 1010;
}
namespace chan {
constexpr int kName = 1013, kCoefA = 1014, kCoefB = 1015, kUnit = 1017, kScaleMax = 1018, kScaleMin = 1019,
              kUpper = 1021, kLower = 1022, kInput = 1027;
}

std::string Utf8(const std::string& cp932) { return platform::Cp932ToUtf8(cp932); }

// Padding is removed while the text is still CP932, so the form shows the name without the blanks
// that TakeText adds.
std::string TrimmedUtf8(const std::string& cp932) {
    std::string s = cp932;
    common::TrimTrailingBlanks(s);
    return Utf8(s);
}

// The result is false in every case, so a caller can fill in the refusal and leave in one return
// statement.
bool Refuse(Refusal& r, int control, std::string message) {
    r.control = control;
    r.message = std::move(message);
    return false;
}

// Digits, signs, points and blanks typed with the Japanese input mode on come as their
// full-width forms; they are the same number to the user.
std::string HalfWidthAscii(const std::string& utf8) {
    QString s = QString::fromStdString(utf8);
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        // The full-width forms U+FF01 to U+FF5E follow the order of ASCII 0x21 to 0x7E, so one
        // shift converts them: '５' is U+FF15, 0x14 above the start, and 0x21 + 0x14 = 0x35 is '5'.
        // The full-width blank U+3000 lies outside that range and needs its own case.
        if (u >= u'！' && u <= u'～')
            c = QChar(static_cast<char16_t>(u - u'！' + u'!'));
        else if (u == u'　')
            c = QChar(u' ');
    }
    return s.toStdString();
}

std::string WithoutBlanks(const std::string& utf8) {
    // The conversion comes first so that full-width blanks are already plain ones when the blanks
    // are removed.
    std::string s = HalfWidthAscii(utf8);
    common::RemoveBlanks(s);
    return s;
}

std::optional<double> ParseNumberText(const std::string& utf8) {
    const std::string s = WithoutBlanks(utf8);
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = common::StrToDoubleC(s.c_str(), &end);
    // The number must use up the whole text, so "12a" is refused, and so are infinity and NaN,
    // which the conversion could otherwise let through to the record.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long> ParseIntegerText(const std::string& utf8, long lo, long hi) {
    const std::string s = WithoutBlanks(utf8);
    long v = 0;
    const char* begin = s.c_str();
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over: "+12" gives
    // 12. A number too large for long comes back as an error and is refused like one outside lo to
    // hi.
    if (!s.empty() && s[0] == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, s.c_str() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.c_str() + s.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

// A text field: CP932 bytes of at most maxBytes (trailing blanks are padding), blank-padded
// to the field's width.
bool TakeText(const std::string& utf8, std::size_t maxBytes, const char* label, const char* takes, int control,
              std::string& out, Refusal& r) {
    bool ok = true;
    std::string sj = platform::Utf8ToCp932(utf8, &ok);
    if (!ok) return Refuse(r, control, std::string(label) + "に使用できない文字が含まれています。");
    common::TrimTrailingBlanks(sj);
    // The limit counts CP932 bytes, not characters: a full-width character takes two, so 20 bytes
    // hold 10 of them. Blanks at the end were cut before and do not count.
    if (sj.size() > maxBytes) return Refuse(r, control, std::string(label) + "には" + takes + "を入力してください。");
    out = platform::Cp932Pad(sj, maxBytes);
    return true;
}

// An index of -1 means that nothing is selected; it never overwrites the record, so a stored value
// the list cannot show is kept.
bool ListChanged(int now, int shown) { return now != shown && now >= 0; }

// Entry k stands for 22.5 x (k + 1) degrees, so E at index 3 is 90; N comes last and is taken as
// 0, not 360.
const char* kDirectionNames[16] = {"NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S",
                                   "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW", "N"};

}  // namespace

// --- site settings dialog ------------------------------------------------------------------

SiteForm LoadSiteForm(const SiteRecord& rec) {
    const SiteHeader& h = rec.header;
    const SiteSettings& s = rec.settings;
    SiteForm f;
    f.name = TrimmedUtf8(h.name);
    f.code = TrimmedUtf8(s.siteCode);
    f.telephone = TrimmedUtf8(h.telephone);
    // The lists count from 0 and the record from 1: connection type 3 selects index 2. The save
    // interval works the same way, whereas the baud rate is stored as the index itself.
    f.connectionIndex = h.connectionType - 1;
    f.folder = TrimmedUtf8(s.dataDir);
    f.saveIntervalIndex = s.saveInterval - 1;
    f.channelIndex = 0;
    f.portText = Utf8(s.portText);
    f.baudIndex = s.loggerBaud;
    // The form's sense is the reverse of the record's: keepSmallSnow 0 gives 1 here, and another
    // value gives 0.
    f.smallSnow = s.keepSmallSnow == 0 ? 1 : 0;
    f.oldTerminal = s.oldTerminal != 0 ? 1 : 0;
    f.directColumns = s.directColumns != 0 ? 1 : 0;
    f.extendedReports = s.extendedReports != 0 ? 1 : 0;
    f.reverseKp = s.kpDirection == 1 ? 1 : 0;
    return f;
}

bool StoreSiteForm(const SiteForm& f, const SiteForm& shown, SiteRecord& rec, Refusal& r) {
    // Fields are compared with what was shown, not with the record, because the form can simplify
    // a value: a kpDirection of 2 shows as 0 and stays 2 unless the user changes that box.
    SiteRecord out = rec;
    SiteHeader& h = out.header;
    SiteSettings& s = out.settings;
    if (f.name != shown.name &&
        !TakeText(f.name, 20, "観測情報", "半角 20 文字（全角 10 文字）までの名前", site::kName, h.name, r))
        return false;
    if (f.code != shown.code) {
        // The code is stored in the form NormalizeSiteCode returns, which may differ from the
        // typed text; no result means a refusal.
        std::optional<std::string> code = NormalizeSiteCode(platform::Utf8ToCp932(f.code));
        if (!code) return Refuse(r, site::kCode, "観測地点コード（ファイル名）が重複または不当です。");
        s.siteCode = *code;
    }
    if (f.telephone != shown.telephone &&
        !TakeText(f.telephone, 18, "電話番号", "半角 18 文字までの番号", 1007, h.telephone, r))
        return false;
    if (ListChanged(f.connectionIndex, shown.connectionIndex))
        h.connectionType = static_cast<std::int16_t>(f.connectionIndex + 1);
    if (f.folder != shown.folder &&
        !TakeText(f.folder, 120, "ファイル出力先", "半角 120 文字（全角 60 文字）までのフォルダ名", site::kFolder,
                  s.dataDir, r))
        return false;
    if (ListChanged(f.saveIntervalIndex, shown.saveIntervalIndex))
        s.saveInterval = static_cast<std::int16_t>(f.saveIntervalIndex + 1);
    // A port text that is too long is cut to 5 bytes without a refusal, unlike the text fields
    // above.
    if (f.portText != shown.portText) s.portText = std::string(platform::Cp932Cut(platform::Utf8ToCp932(f.portText), 5));
    if (ListChanged(f.baudIndex, shown.baudIndex)) s.loggerBaud = static_cast<std::int16_t>(f.baudIndex);
    if (f.smallSnow != shown.smallSnow) s.keepSmallSnow = f.smallSnow == 1 ? 0 : -1;
    if (f.oldTerminal != shown.oldTerminal) s.oldTerminal = static_cast<std::int16_t>(f.oldTerminal ? 1 : 0);
    if (f.directColumns != shown.directColumns) s.directColumns = static_cast<std::int16_t>(f.directColumns ? 1 : 0);
    if (f.extendedReports != shown.extendedReports)
        s.extendedReports = static_cast<std::int16_t>(f.extendedReports ? 1 : 0);
    if (f.reverseKp != shown.reverseKp) s.kpDirection = static_cast<std::int16_t>(f.reverseKp ? 1 : 0);
    rec = std::move(out);
    return true;
}

std::vector<std::string> ChannelListLines(const SiteRecord& rec) {
    std::vector<std::string> lines;
    for (int i = 0; i < kChannels; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "ch%02d  ", i + 1);
        lines.push_back(buf + Utf8(rec.channels[i].name));
    }
    return lines;
}

std::string ResolveOutputFolder(const std::string& folderUtf8) {
    // A scratch record carrying only the folder lets DataDirectoryPath apply the same rule here as
    // for a real site.
    SiteRecord probe;
    probe.settings.dataDir = platform::Utf8ToCp932(folderUtf8);
    return DataDirectoryPath(probe);
}

bool FolderExists(const std::string& path) {
    // stat follows symbolic links, so a link to a directory counts as a folder; a path that cannot
    // be examined counts as absent.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int CreateOutputFolder(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // Only the last folder of the path is created: a missing parent gives -1, and so does a path
    // that already exists. Trailing slashes are gone by now, except for the root itself.
    return ::mkdir(p.c_str(), 0755) == 0 ? 0 : -1;
}

const std::vector<std::string>& ConnectionTypeItems() {
    static const std::vector<std::string> items = {" ダイヤル回線", " プッシュ回線", " オンライン", " モニター"};
    return items;
}

// The record holds the index plus 1, so " 1分" at index 7 is stored as 8 and the last item, " 無 効",
// as 15.
const std::vector<std::string>& SaveIntervalItems() {
    static const std::vector<std::string> items = {" 1秒",   " ２秒",   " ５秒",   " １０秒", " １５秒",
                                                   " ２０秒", " ３０秒", " 1分",   " ２分",   " ５分",
                                                   " １０分", " １５分", " ２０分", " ３０分", " 無 効"};
    return items;
}

const std::vector<std::string>& PortItems() {
    static const std::vector<std::string> items = {"COM1", "COM2", "COM3", "COM4", "COM5",
                                                   "COM6", "COM7", "COM8", "COM9"};
    return items;
}

// The index is stored unchanged: " 9600" is loggerBaud 2. Inserting a rate in the middle would
// change the meaning of saved records.
const std::vector<std::string>& BaudItems() {
    static const std::vector<std::string> items = {" 2400",  " 4800",  " 9600",   " 14400", " 19200",
                                                   " 38400", " 56000", " 128000", " 256000"};
    return items;
}

// --- channel detail dialog -----------------------------------------------------------------

std::string ShortestDoubleText(double v) {
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double,
    // with a point whatever the locale. It adds no terminating zero, hence the string is built up
    // to ptr.
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

ChannelForm LoadChannelForm(const SiteRecord& rec, int channel) {
    // Channels count from 1, so the index is one less; the caller must pass a value from 1 to
    // kChannels.
    const ChannelRecord& c = rec.channels[channel - 1];
    ChannelForm f;
    f.channel = channel;
    f.name = TrimmedUtf8(c.name);
    f.coefA = ShortestDoubleText(c.coefA);
    f.coefB = ShortestDoubleText(c.coefB);
    // A stored value outside the list gives -1, no selection, which StoreChannelForm later leaves
    // alone. The same holds for the conversion kind, measuring mode and day conversion below.
    f.formatIndex = c.format >= 1 && c.format <= 7 ? c.format - 1 : -1;
    f.unit = TrimmedUtf8(c.unit);
    f.scaleMax = std::to_string(c.scaleMax);
    f.scaleMin = std::to_string(c.scaleMin);
    f.convIndex = c.convKind >= 1 && c.convKind <= 9 ? c.convKind - 1 : -1;
    f.upperLimit = Utf8(common::FormatChannelValue(c.upperLimit, c.format));
    f.lowerLimit = Utf8(common::FormatChannelValue(c.lowerLimit, c.format));
    f.measMode = c.measMode >= 0 && c.measMode <= 2 ? c.measMode : -1;
    f.input = std::to_string(c.input);
    f.dayConv = c.dayConv >= 0 && c.dayConv <= 7 ? c.dayConv : -1;
    return f;
}

std::optional<double> ParseLimitText(const std::string& utf8, int format) {
    // The length is taken from the text as typed, before blanks are removed, so blanks count
    // towards it.
    if (QString::fromStdString(utf8).size() > kLimitTextMax) return std::nullopt;
    const std::string s = WithoutBlanks(utf8);
    // An empty field is a valid entry meaning no limit value; std::nullopt is kept for text that
    // is refused.
    if (s.empty()) return kMissing;
    // A plain number is accepted under every format, so a direction can also be typed in degrees;
    // names and times are tried only when this fails.
    if (std::optional<double> v = ParseNumberText(s)) return v;
    if (format == common::kFormatDirection) {
        const QString upper = QString::fromStdString(s).toUpper();
        // Upper case makes "sse" match "SSE" at index 6, which gives 22.5 x 7 = 157.5.
        for (int k = 0; k < 16; ++k)
            if (upper == QLatin1String(kDirectionNames[k])) return k == 15 ? 0.0 : 22.5 * (k + 1);
    }
    if (format == common::kFormatClock) {
        const std::size_t colon = s.find(':');
        // One or two characters must precede the colon and exactly two follow it: "7:05" has its
        // colon at 1 and a length of 4, and becomes 7 x 100 + 5 = 705. Minutes above 59 are
        // refused.
        if (colon != std::string::npos && colon > 0 && colon <= 2 && s.size() == colon + 3) {
            const std::optional<long> h = ParseIntegerText(s.substr(0, colon), 0, 99);
            const std::optional<long> m = ParseIntegerText(s.substr(colon + 1), 0, 59);
            // ParseIntegerText accepts signs, so "+7:05" and "7:+5" have to be ruled out here.
            if (h && m && s[0] != '-' && s[colon + 1] != '-' && s[0] != '+' && s[colon + 1] != '+')
                return static_cast<double>(*h * 100 + *m);
        }
    }
    return std::nullopt;
}

bool StoreChannelForm(const ChannelForm& f, const ChannelForm& shown, SiteRecord& rec, Refusal& r) {
    if (f.channel < 1 || f.channel > kChannels) return Refuse(r, 1025, "チャンネル番号が不当です。");
    // The edits go into this copy, which returns to the record only after the last check has
    // passed.
    ChannelRecord c = rec.channels[f.channel - 1];
    auto int16Field = [&](const std::string& now, const std::string& was, const char* label, int control,
                          std::int16_t& out) {
        // Text that was not edited is not parsed, so it can never be the cause of a refusal.
        if (now == was) return true;
        const std::optional<long> v = ParseIntegerText(now, -32768, 32767);
        if (!v) return Refuse(r, control, std::string(label) + "には -32768 から 32767 までの整数を入力してください。");
        out = static_cast<std::int16_t>(*v);
        return true;
    };
    auto doubleField = [&](const std::string& now, const std::string& was, const char* label, int control,
                           double& out) {
        if (now == was) return true;
        const std::optional<double> v = ParseNumberText(now);
        if (!v) return Refuse(r, control, std::string(label) + "には数値を入力してください。");
        out = *v;
        return true;
    };

    if (f.name != shown.name &&
        !TakeText(f.name, 8, "要素名", "半角 8 文字（全角 4 文字）までの名前", chan::kName, c.name, r))
        return false;
    if (!int16Field(f.scaleMax, shown.scaleMax, "最大値", chan::kScaleMax, c.scaleMax)) return false;
    if (!int16Field(f.scaleMin, shown.scaleMin, "最小値", chan::kScaleMin, c.scaleMin)) return false;
    if (ListChanged(f.convIndex, shown.convIndex)) c.convKind = static_cast<std::int16_t>(f.convIndex + 1);
    if (f.unit != shown.unit && !TakeText(f.unit, 5, "単位", "半角 5 文字（全角 2 文字）までの文字", chan::kUnit, c.unit, r))
        return false;
    if (!doubleField(f.coefA, shown.coefA, "係数ａ", chan::kCoefA, c.coefA)) return false;
    if (!doubleField(f.coefB, shown.coefB, "係数b", chan::kCoefB, c.coefB)) return false;
    // This must come before the limits: limitField reads c.format, so the newly chosen format
    // decides whether a direction name or a time is accepted, and which message a refusal shows.
    if (ListChanged(f.formatIndex, shown.formatIndex)) c.format = static_cast<std::int16_t>(f.formatIndex + 1);
    auto limitField = [&](const std::string& now, const std::string& was, const char* label, int control,
                          double& out) {
        // The shown limit was formatted for display and may carry fewer digits than the stored
        // double; skipping unedited text keeps the full value.
        if (now == was) return true;
        const std::optional<double> v = ParseLimitText(now, c.format);
        if (!v) {
            const char* takes = c.format == common::kFormatDirection ? "数値または 16 方位名（N、NNE など）"
                                : c.format == common::kFormatClock ? "数値または時刻（hh:mm）"
                                                                   : "数値";
            return Refuse(r, control, std::string(label) + "には 19 文字までの" + takes + "を入力してください。");
        }
        out = *v;
        return true;
    };
    if (!limitField(f.lowerLimit, shown.lowerLimit, "下限値", chan::kLower, c.lowerLimit)) return false;
    if (!limitField(f.upperLimit, shown.upperLimit, "上限値", chan::kUpper, c.upperLimit)) return false;
    if (ListChanged(f.measMode, shown.measMode)) c.measMode = static_cast<std::int16_t>(f.measMode);
    if (f.input != shown.input) {
        // The input is a channel number counted from 1 and is stored as typed, without a shift.
        const std::optional<long> v = ParseIntegerText(f.input, 1, kChannels);
        if (!v) return Refuse(r, chan::kInput, "接続先チャンネルには 1 から 28 までの整数を入力してください。");
        c.input = static_cast<std::int16_t>(*v);
    }
    if (ListChanged(f.dayConv, shown.dayConv)) c.dayConv = static_cast<std::int16_t>(f.dayConv);
    rec.channels[f.channel - 1] = std::move(c);
    return true;
}

// Stepping wraps round: after the last channel comes 1, and before channel 1 comes the last.
int NextChannel(int channel) { return channel >= kChannels ? 1 : channel + 1; }
int PrevChannel(int channel) { return channel <= 1 ? kChannels : channel - 1; }
bool MeasModeEditable(int channel) { return channel > 12; }

const std::vector<std::string>& FormatItems() {
    static const std::vector<std::string> items = {"#######",  "#####.# ", "####.## ", "###.###",
                                                   "##.#### ", "#.##### ", "風   向"};
    return items;
}

// The number in each text is the stored convKind, index plus 1; LoadChannelForm's range of 1 to 9
// has to match the length of this list.
const std::vector<std::string>& ConvKindItems() {
    static const std::vector<std::string> items = {"1 直読値",   "2 生データ", "3 未使用",   "4 土壌水分", "5 雨量変換",
                                                   "6 積雪変換", "7 貯水量　", "8 流入量　", "9 変換値　"};
    return items;
}

// Here the index itself is stored, so the number in the text is one higher than the record's
// value: "2 平均値" is measMode 1.
const std::vector<std::string>& MeasModeItems() {
    static const std::vector<std::string> items = {"1 瞬時値", "2 平均値", "3 積算値"};
    return items;
}

// This list is also stored by index: "8 対数平均" is dayConv 7, the upper bound LoadChannelForm
// accepts.
const std::vector<std::string>& DayConvItems() {
    static const std::vector<std::string> items = {"1 直近", "2 平均", "3 積算",      "4 最大",
                                                   "5 最小", "6 最頻", "7 ﾍﾞｸﾄﾙ平均", "8 対数平均"};
    return items;
}

}  // namespace settings
