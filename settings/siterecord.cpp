/*
 * Converts a site record to and from its file image, fills it with defaults and answers lookups on
 * it. Decoding takes the header, the version test, the channel blocks and then the settings,
 * laying each over what the record already holds; a file of another version gets a last pass that
 * overrides part of what was just decoded. Encoding lays the fields over the raw bytes kept from
 * decoding. Roles, paths and file names are worked out from the record on each call and are not
 * stored in it. Text stays in CP932 until a path for this system is needed.
 */
#include "settings/siterecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/errorlog.h"
#include "platform/binimage.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/serial.h"

namespace settings {
namespace {

std::string Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }
std::string Blanks(std::size_t n) { return std::string(n, ' '); }
std::string Cut(const std::string& s, std::size_t n) { return std::string(platform::Cp932Cut(s, n)); }

// Offsets inside the header, a channel block and the settings block.
namespace hdr {
// kOldCode is read only when an old layout is converted. EncodeHeader does not write it, so those
// bytes go back as they stand in raw.
constexpr std::size_t kName = 0, kOldCode = 22, kTelephone = 26, kConnection = 46, kVersion = 76;
}
namespace ch {
// The fields leave bytes 48 to 51 and everything from 68 to 171 unnamed; only the raw copy of the
// block carries those through a load and save.
constexpr std::size_t kName = 0, kCoefA = 12, kCoefB = 20, kFormat = 28, kUnit = 30, kScaleMax = 36,
                      kScaleMin = 38, kConvKind = 40, kInput = 42, kDayConv = 44, kMeasMode = 46,
                      kUpper = 52, kLower = 60;
}
namespace st {
// The layout tables are packed: 4 page kinds from 20, 4 x 10 panels from 24, 4 x 3 trends from 64
// and 10 x 3 graph cells from 76 to 105. Widening one would overwrite the next.
constexpr std::size_t kSaveInterval = 0, kReservedWord = 2, kPortText = 4, kLoggerBaud = 10, kSiteCode = 12,
                      kPageKind = 20, kPanel = 24, kTrend = 64, kGraph = 76, kKeepSmallSnow = 106,
                      kOldTerminal = 108, kDirectColumns = 110, kExtendedReports = 112, kKpDirection = 114,
                      kDataDir = 130;
}

template <std::size_t N>
std::vector<std::uint8_t> ToVector(const std::array<std::uint8_t, N>& a) {
    return std::vector<std::uint8_t>(a.begin(), a.end());
}
template <std::size_t N>
void FromVector(const std::vector<std::uint8_t>& v, std::array<std::uint8_t, N>& a) {
    std::copy_n(v.begin(), N, a.begin());
}
template <std::size_t N>
std::string_view View(const std::array<std::uint8_t, N>& a) {
    // The view points into the array and must not outlive it. The temporaries passed in by
    // EncodeSiteFile last until their append has returned.
    return std::string_view(reinterpret_cast<const char*>(a.data()), N);
}

// Starts from the raw bytes and overwrites just the named fields, as the channel and settings
// encoders do. Starting from zeros would wipe the reserved bytes. Each text is cut one byte
// shorter than its field, which leaves room for the NUL.
std::array<std::uint8_t, kSiteHeaderBytes> EncodeHeader(const SiteHeader& h) {
    platform::BinWriter w(ToVector(h.raw));
    w.PutBytes(hdr::kName, 21, Cut(h.name, 20));
    w.PutBytes(hdr::kTelephone, 19, Cut(h.telephone, 18));
    w.PutI16(hdr::kConnection, h.connectionType);
    w.PutI16(hdr::kVersion, h.version);
    std::array<std::uint8_t, kSiteHeaderBytes> out{};
    FromVector(w.Image(), out);
    return out;
}

std::array<std::uint8_t, kChannelBytes> EncodeChannel(const ChannelRecord& c) {
    platform::BinWriter w(ToVector(c.raw));
    w.PutBytes(ch::kName, 9, Cut(c.name, 8));
    w.PutF64(ch::kCoefA, c.coefA);
    w.PutF64(ch::kCoefB, c.coefB);
    w.PutI16(ch::kFormat, c.format);
    w.PutBytes(ch::kUnit, 6, Cut(c.unit, 5));
    w.PutI16(ch::kScaleMax, c.scaleMax);
    w.PutI16(ch::kScaleMin, c.scaleMin);
    w.PutI16(ch::kConvKind, c.convKind);
    w.PutI16(ch::kInput, c.input);
    w.PutI16(ch::kDayConv, c.dayConv);
    w.PutI16(ch::kMeasMode, c.measMode);
    w.PutF64(ch::kUpper, c.upperLimit);
    w.PutF64(ch::kLower, c.lowerLimit);
    std::array<std::uint8_t, kChannelBytes> out{};
    FromVector(w.Image(), out);
    return out;
}

std::array<std::uint8_t, kSiteSettingsBytes> EncodeSettings(const SiteSettings& s) {
    platform::BinWriter w(ToVector(s.raw));
    w.PutI16(st::kSaveInterval, s.saveInterval);
    w.PutI16(st::kReservedWord, s.reservedWord);
    w.PutBytes(st::kPortText, 6, Cut(s.portText, 5));
    w.PutI16(st::kLoggerBaud, s.loggerBaud);
    w.PutBytes(st::kSiteCode, 7, Cut(s.siteCode, 6));
    const MonitorLayout& m = s.monitorLayout;
    for (int p = 0; p < 4; ++p) {
        w.PutI8(st::kPageKind + p, m.pageKind[p]);
        for (int k = 0; k < 10; ++k) w.PutI8(st::kPanel + 10 * p + k, m.panel[p][k]);
        for (int k = 0; k < 3; ++k) w.PutI8(st::kTrend + 3 * p + k, m.trend[p][k]);
    }
    for (int sc = 0; sc < 10; ++sc)
        for (int k = 0; k < 3; ++k) w.PutI8(st::kGraph + 3 * sc + k, s.graphScreens.screen[sc][k]);
    w.PutI16(st::kKeepSmallSnow, s.keepSmallSnow);
    w.PutI16(st::kOldTerminal, s.oldTerminal);
    w.PutI16(st::kDirectColumns, s.directColumns);
    w.PutI16(st::kExtendedReports, s.extendedReports);
    w.PutI16(st::kKpDirection, s.kpDirection);
    w.PutBytes(st::kDataDir, 121, Cut(s.dataDir, 120));
    std::array<std::uint8_t, kSiteSettingsBytes> out{};
    FromVector(w.Image(), out);
    return out;
}

// A text field read up to its NUL and bounded by its significant width, so a damaged field
// without a NUL never runs into its neighbour.
std::string Text(const platform::BinReader& r, std::size_t off, std::size_t field, std::size_t width) {
    return Cut(r.CString(off, field), width);
}

void DecodeHeader(std::string_view bytes, SiteHeader& h) {
    // raw must be refreshed together with the fields, because the encoder later uses it as the
    // base of the block. The copy takes a fixed length, so bytes must hold a full header.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), kSiteHeaderBytes, h.raw.begin());
    platform::BinReader r(bytes);
    h.name = Text(r, hdr::kName, 21, 20);
    h.telephone = Text(r, hdr::kTelephone, 19, 18);
    h.connectionType = r.I16(hdr::kConnection);
    if (h.connectionType < kConnPulseModem || h.connectionType > kConnContinuous) h.connectionType = kConnDirect;
    h.version = r.I16(hdr::kVersion);
}

void DecodeChannel(std::string_view bytes, ChannelRecord& c) {
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), kChannelBytes, c.raw.begin());
    platform::BinReader r(bytes);
    c.name = Text(r, ch::kName, 9, 8);
    c.coefA = r.F64(ch::kCoefA);
    c.coefB = r.F64(ch::kCoefB);
    c.format = r.I16(ch::kFormat);
    c.unit = Text(r, ch::kUnit, 6, 5);
    c.scaleMax = r.I16(ch::kScaleMax);
    c.scaleMin = r.I16(ch::kScaleMin);
    c.convKind = r.I16(ch::kConvKind);
    c.input = r.I16(ch::kInput);
    c.dayConv = r.I16(ch::kDayConv);
    c.measMode = r.I16(ch::kMeasMode);
    c.upperLimit = r.F64(ch::kUpper);
    c.lowerLimit = r.F64(ch::kLower);
}

// -1 passes because it marks an empty cell. With hi = 27, a stored 30 is replaced by the default
// of that same cell, so one damaged byte does not reset the whole layout.
std::int8_t Checked(std::int8_t v, int hi, std::int8_t fallback) { return (v >= -1 && v <= hi) ? v : fallback; }

void DecodeSettings(std::string_view bytes, SiteSettings& s) {
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), kSiteSettingsBytes, s.raw.begin());
    platform::BinReader r(bytes);
    s.saveInterval = r.I16(st::kSaveInterval);
    s.reservedWord = r.I16(st::kReservedWord);
    s.portText = Text(r, st::kPortText, 6, 5);
    s.loggerBaud = r.I16(st::kLoggerBaud);
    // The value is used as an index into kBaudTable, so anything outside the table falls back to
    // the default entry 2.
    if (s.loggerBaud < 0 || s.loggerBaud >= static_cast<int>(platform::kBaudTable.size())) s.loggerBaud = 2;
    s.siteCode = Text(r, st::kSiteCode, 8, 6);
    const MonitorLayout dm = DefaultMonitorLayout();
    const GraphScreenTable dg = DefaultGraphScreens();
    MonitorLayout& m = s.monitorLayout;
    for (int p = 0; p < 4; ++p) {
        m.pageKind[p] = r.I8(st::kPageKind + p);
        for (int k = 0; k < 10; ++k) m.panel[p][k] = Checked(r.I8(st::kPanel + 10 * p + k), 27, dm.panel[p][k]);
        for (int k = 0; k < 3; ++k) m.trend[p][k] = Checked(r.I8(st::kTrend + 3 * p + k), 27, dm.trend[p][k]);
    }
    // The limit is 29 here and 27 for the monitor pages, because a graph may also hold the pair
    // values 28 and 29.
    for (int sc = 0; sc < 10; ++sc)
        for (int k = 0; k < 3; ++k)
            s.graphScreens.screen[sc][k] = Checked(r.I8(st::kGraph + 3 * sc + k), 29, dg.screen[sc][k]);
    s.keepSmallSnow = r.I16(st::kKeepSmallSnow);
    s.oldTerminal = r.I16(st::kOldTerminal);
    s.directColumns = r.I16(st::kDirectColumns);
    s.extendedReports = r.I16(st::kExtendedReports);
    s.kpDirection = r.I16(st::kKpDirection);
    s.dataDir = Text(r, st::kDataDir, 121, 120);
}

// Sets only texts, format and scale. Coefficients, conversions and limits must already be in
// place, which is why ApplySiteDefaults runs its loop over the channels first.
void SetChannel(ChannelRecord& c, const char* name, std::int16_t format, const char* unit, std::int16_t max,
                std::int16_t min) {
    c.name = Sj(name);
    c.format = format;
    c.unit = Sj(unit);
    c.scaleMax = max;
    c.scaleMin = min;
}

// What an old-layout file cannot carry: the terminal's fixed daily conversions and modes.
void ConvertOldLayout(SiteRecord& rec, const SiteHeader& oldHeader) {
    // Marks the record as current, so that the next save, which uses the current layout, is not
    // converted again when it is read back.
    rec.header.version = kSiteVersion;
    rec.settings.oldTerminal = 1;
    platform::BinReader r(View(oldHeader.raw));
    // Replaces the code that DecodeSettings has just read: an old file keeps it in 4 bytes of the
    // header.
    rec.settings.siteCode = r.CString(hdr::kOldCode, 4);
    // Overwrites what the channel blocks delivered for these fields, in all 28 channels; the lines
    // after the loop then set the exceptions. Names, units and coefficients from the file stay.
    for (int i = 0; i < kChannels; ++i) {
        ChannelRecord& c = rec.channels[i];
        c.dayConv = 1;
        c.measMode = 0;
        c.upperLimit = kMissing;
        c.lowerLimit = kMissing;
        c.input = static_cast<std::int16_t>(i + 1);
    }
    auto& c = rec.channels;
    c[0].dayConv = 5, c[0].measMode = 1, c[0].scaleMax = 360;
    c[1].measMode = 1;
    for (int i : {4, 6, 7}) c[i].dayConv = 2, c[i].measMode = 2;
    c[9].dayConv = 5, c[9].scaleMax = 360;
    c[11].dayConv = 6;
    ApplyDefaultLayouts(rec.settings);
}

}  // namespace

// Hands out the elements in order over the pages. Page 0 takes element 0, three empty cells and
// elements 1 to 6; page 1 takes 7 to 16, page 2 takes 17 to 26, and page 3 starts with 27 and is
// otherwise -1. The trends are set separately and may repeat elements.
MonitorLayout DefaultMonitorLayout() {
    MonitorLayout m;
    m.pageKind = {0, 0, 0, 1};
    int element = 0;
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < 10; ++k) {
            if (p == 0 && k >= 1 && k <= 3) {
                m.panel[p][k] = -1;  // below the four-cell element 0
                continue;
            }
            m.panel[p][k] = element < kChannels ? static_cast<std::int8_t>(element++) : -1;
        }
    }
    m.trend = {{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {2, 3, 4}}};
    return m;
}

// Nine screens of three cover channels 0 to 26, which leaves channel 27 alone on the last one.
GraphScreenTable DefaultGraphScreens() {
    GraphScreenTable g;
    for (int sc = 0; sc < 9; ++sc)
        for (int k = 0; k < 3; ++k) g.screen[sc][k] = static_cast<std::int8_t>(3 * sc + k);
    g.screen[9] = {27, -1, -1};
    return g;
}

void ApplyDefaultLayouts(SiteSettings& settings) {
    settings.monitorLayout = DefaultMonitorLayout();
    settings.graphScreens = DefaultGraphScreens();
}

// The loop gives every channel its common values, and the calls after it name the first twelve and
// set their exceptions, so the order matters. Channels from index 12 on get convKind 3, which
// ExtendedChannelsUsed reads as not used. The site code is cleared, so a default record yields no
// site file name.
void ApplySiteDefaults(SiteRecord& rec) {
    SiteHeader& h = rec.header;
    h.version = kSiteVersion;
    h.name = Blanks(20);
    h.telephone = Blanks(18);
    h.connectionType = kConnDirect;
    rec.settings.siteCode.clear();

    for (int i = 0; i < kChannels; ++i) {
        ChannelRecord& c = rec.channels[i];
        c.coefA = 1.0;
        c.coefB = 0.0;
        c.convKind = i < 12 ? 1 : 3;
        c.dayConv = 1;
        c.measMode = 0;
        c.upperLimit = kMissing;
        c.lowerLimit = kMissing;
        c.input = static_cast<std::int16_t>(i + 1);
        if (i >= 12) {
            c.name = Blanks(8);
            c.format = 1;
            c.unit = Blanks(5);
            c.scaleMax = 20000;
            c.scaleMin = -20000;
        }
    }
    auto& c = rec.channels;
    SetChannel(c[0], "風向    ", 7, "     ", 360, 0);
    c[0].dayConv = 5, c[0].measMode = 1;
    SetChannel(c[1], "風速    ", 2, "  m/s", 60, 0);
    c[1].measMode = 1;
    SetChannel(c[2], "気温    ", 2, "   ℃", 50, -50);
    SetChannel(c[3], "湿度    ", 2, "    %", 100, 0);
    SetChannel(c[4], "雨量    ", 2, "   ㎜", 500, 0);
    c[4].dayConv = 2, c[4].measMode = 2;
    SetChannel(c[5], "積雪    ", 1, "   cm", 625, 0);
    SetChannel(c[6], "日照    ", 1, "  min", 60, 0);
    c[6].dayConv = 2, c[6].measMode = 2;
    SetChannel(c[7], "日射    ", 3, "Kw/㎡", 2, 0);
    c[7].dayConv = 2, c[7].measMode = 2;
    SetChannel(c[8], "気圧    ", 1, "  hPa", 1060, 800);
    c[8].coefA = 0.026, c[8].coefB = 800.0;
    SetChannel(c[9], "瞬風向  ", 7, "     ", 360, 0);
    c[9].dayConv = 5;
    SetChannel(c[10], "瞬風速  ", 2, "  m/s", 60, 0);
    SetChannel(c[11], "瞬起時  ", 1, "  min", 60, 0);
    c[11].dayConv = 6;

    SiteSettings& s = rec.settings;
    s.dataDir = "..\\data" + Blanks(19);
    s.saveInterval = 15;
    s.reservedWord = 1;
    s.portText = "COM1";
    s.loggerBaud = 2;
    s.oldTerminal = 0;
    s.kpDirection = 0;
    ApplyDefaultLayouts(s);
}

SiteRecord DefaultSiteRecord() {
    SiteRecord rec;
    ApplySiteDefaults(rec);
    return rec;
}

// The blocks follow each other without gaps: 78 + 28 x 172 + 512 = 5,406 bytes. DecodeSiteFile
// finds them by these sizes alone.
std::string EncodeSiteFile(const SiteRecord& rec) {
    std::string out;
    out.reserve(kSiteFileBytes);
    out.append(View(EncodeHeader(rec.header)));
    for (const ChannelRecord& c : rec.channels) out.append(View(EncodeChannel(c)));
    out.append(View(EncodeSettings(rec.settings)));
    return out;
}

SiteLoadResult DecodeSiteFile(std::string_view image, SiteRecord& rec) {
    if (image.size() < kSiteHeaderBytes) return SiteLoadResult::TooShort;
    // Decoded into a copy, because the version decides how long the file must be and rec should
    // not change before that is checked.
    SiteHeader header = rec.header;
    DecodeHeader(image.substr(0, kSiteHeaderBytes), header);
    const bool old = header.version != kSiteVersion;
    const int blocks = old ? kOldLayoutChannelBlocks : kChannels;
    // The settings begin at 78 + 28 x 172 = 4,894 in the current layout and at 78 + 26 x 172 =
    // 4,550 in the old one. At least one settings byte must follow.
    const std::size_t settingsAt = kSiteHeaderBytes + blocks * kChannelBytes;
    if (image.size() <= settingsAt) return SiteLoadResult::TooShort;

    rec.header = header;
    for (int block = 0; block < blocks; ++block) {
        int index = block;
        if (old) {
            // Old files carry no channels 5, 7 and 8; their seventh block has no settled channel
            // and is dropped, so those three keep their defaults.
            if (block == 6) continue;
            // Blocks 0 to 4 keep their index, block 5 goes to channel 6, and blocks 7 to 25 go to
            // channels 9 to 27. All these indexes count from 0.
            index = block < 5 ? block : block == 5 ? 6 : block + 2;
        }
        DecodeChannel(image.substr(kSiteHeaderBytes + block * kChannelBytes, kChannelBytes), rec.channels[index]);
    }

    // A short settings block fills only its leading bytes; the rest keeps what rec holds.
    // Bytes beyond 512 are ignored.
    std::array<std::uint8_t, kSiteSettingsBytes> settingsImage = EncodeSettings(rec.settings);
    const std::size_t rest = std::min(kSiteSettingsBytes, image.size() - settingsAt);
    std::memcpy(settingsImage.data(), image.data() + settingsAt, rest);
    DecodeSettings(View(settingsImage), rec.settings);

    if (old) {
        ConvertOldLayout(rec, header);
        return SiteLoadResult::Converted;
    }
    return SiteLoadResult::Loaded;
}

// Compares the start of each channel name with the table and gives the channel at most one role.
// Since only the start counts, "瞬風向" does not match "風向".
ElementRoles BuildElementRoles(const SiteRecord& rec) {
    struct Role {
        std::int32_t ElementRoles::* role;
        const char* prefix;
    };
    // The order matters because the first match wins: "風向計" must stand before "風向" and "視程計"
    // before "視程", or the meters would be taken for the shorter names.
    static const Role kTable[] = {
        {&ElementRoles::windDirectionMeter, "風向計"}, {&ElementRoles::windSpeedMeter, "風速計"},
        {&ElementRoles::airTemperature, "気温"},       {&ElementRoles::speed, "速度"},
        {&ElementRoles::roadTemperature, "路温"},      {&ElementRoles::visibilityMeter, "視程計"},
        {&ElementRoles::compassY, "磁方位Y"},          {&ElementRoles::compassX, "磁方位X"},
        {&ElementRoles::vehicleSpeed, "車速度"},       {&ElementRoles::vehicleHeading, "車方位"},
        {&ElementRoles::windDirection, "風向"},        {&ElementRoles::windSpeed, "風速"},
        {&ElementRoles::kp, "ＫＰ"},                   {&ElementRoles::visibility, "視程"},
        {&ElementRoles::altitude, "高度"},             {&ElementRoles::latitude, "北緯"},
        {&ElementRoles::longitude, "東経"},
    };
    // Channel names are CP932 bytes, so the prefixes are converted too, once, on the first call.
    static const std::vector<std::string> kPrefixes = [] {
        std::vector<std::string> v;
        for (const Role& r : kTable) v.push_back(Sj(r.prefix));
        return v;
    }();

    ElementRoles roles;
    for (int i = 0; i < kChannels; ++i) {
        const std::string& name = rec.channels[i].name;
        for (std::size_t t = 0; t < std::size(kTable); ++t) {
            if (name.compare(0, kPrefixes[t].size(), kPrefixes[t]) != 0) continue;
            std::int32_t ElementRoles::* role = kTable[t].role;
            // The first visibility meter keeps its role, whereas for the other names a later
            // channel replaces an earlier one. Leaving the loop here also stops a second meter
            // from matching the shorter "視程".
            if (role == &ElementRoles::visibilityMeter && roles.visibilityMeter != kNoRole) break;
            roles.*role = i;
            std::int32_t ElementRoles::* seconds = role == &ElementRoles::latitude    ? &ElementRoles::latitudeSeconds
                                                   : role == &ElementRoles::longitude ? &ElementRoles::longitudeSeconds
                                                                                      : nullptr;
            if (seconds) {
                // The seconds travel in the next channel; at the last channel there is none.
                if (i + 1 < kChannels) roles.*seconds = i + 1;
                // Steps over the seconds channel, so its own name is not searched for a role.
                ++i;
            }
            break;
        }
    }
    return roles;
}

std::string GetDataDirectory(const SiteRecord& rec) {
    std::string dir = rec.settings.dataDir;
    // A blank is never the second byte of a double-byte character, so trimming bytes is safe.
    while (!dir.empty() && dir.back() == ' ') dir.pop_back();
    // The separator test looks at the last character: "表" ends in the byte 0x5C as well.
    bool endsInSeparator = false;
    // Walks from the front, since a 0x5C byte seen from the end could be either a separator or the
    // second half of a character.
    for (std::size_t i = 0; i < dir.size();) {
        const bool lead = platform::IsCp932LeadByte(static_cast<unsigned char>(dir[i])) && i + 1 < dir.size();
        endsInSeparator = !lead && dir[i] == '\\';
        i += lead ? 2 : 1;
    }
    if (!endsInSeparator) dir += '\\';
    return dir;
}

std::string DataDirectoryPath(const SiteRecord& rec) {
    // The conversion to UTF-8 must come first: in CP932 the second byte of a character can equal a
    // backslash, and replacing it would break the name.
    std::string path = platform::ToForwardSlashes(platform::Cp932ToUtf8(GetDataDirectory(rec)));
    path = common::ProgramPath(path);
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Slots count through the screens in threes: slot 7 is screen 2, graph 1. There is no range check,
// so the caller must pass 0 to 29.
std::int16_t GetGraphChannel(const SiteRecord& rec, int slot) {
    return rec.settings.graphScreens.screen[slot / 3][slot % 3];
}

std::int16_t GetMonitorChannel(const SiteRecord& rec, int page, int panel) {
    return rec.settings.monitorLayout.panel[page][panel];
}

// Any convKind other than 3 counts as used, even if the channel has no name. Without the old
// terminal setting the answer is 0 whatever the channels hold.
int ExtendedChannelsUsed(const SiteRecord& rec) {
    if (rec.settings.oldTerminal != 1) return 0;
    for (int i = 12; i < kChannels; ++i)
        if (rec.channels[i].convKind != 3) return -1;
    return 0;
}

// The cut to 6 bytes comes before the blanks are dropped, so "AB CD EF" becomes "ABCD" and not
// "ABCDEF". A result put through again stays the same, which lets callers compare stored codes
// directly.
std::optional<std::string> NormalizeSiteCode(std::string_view code) {
    std::string s;
    for (char c : code.substr(0, std::min<std::size_t>(6, code.size())))
        if (c != ' ') s += c;
    s = platform::Cp932ToUpperAscii(s);
    if (s.empty()) return std::nullopt;
    for (char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return std::nullopt;
    }
    return s;
}

std::optional<std::string> SiteFileName(std::string_view code) {
    std::optional<std::string> c = NormalizeSiteCode(code);
    if (!c) return std::nullopt;
    return *c + "_site.dat";
}

}  // namespace settings
