#include "live/derived.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "comm/gps.h"
#include "common/errorlog.h"
#include "common/formatting.h"
#include "common/messages.h"
#include "platform/binimage.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/guarded.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/conversions.h"

namespace live {
namespace {

using store::kMissing;

platform::Guarded<KpState> g_kp;
platform::Guarded<std::shared_ptr<const ConversionTables>> g_tables(std::make_shared<const ConversionTables>());

bool Usable(double v) { return v != kMissing && std::isfinite(v); }
bool HasRole(std::int32_t role) { return role >= 0 && role < store::kChannels; }
double& At(store::ChannelValues& v, std::int32_t role) { return v[static_cast<std::size_t>(role)]; }

// Whole degrees 0..359: the angle brought into one turn, then rounded by its integer part
// after adding 0.5 (360 is 0 again).
int WholeDegrees(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    const int whole = static_cast<int>(a + 0.5);
    return whole >= 360 ? whole - 360 : whole;
}

// Reads the numbers of the table files as the C library's scanf would: numbers skip leading
// white space, the commas between them must follow at once, a row ends in any white space.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text), p_(text_.c_str()) {}
    void SkipSpace() {
        while (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n' || *p_ == '\v' || *p_ == '\f') ++p_;
    }
    bool Token() {
        SkipSpace();
        const char* start = p_;
        while (*p_ != '\0' && !std::strchr(" \t\r\n\v\f", *p_)) ++p_;
        return p_ != start;
    }
    bool Int(long& out) {
        char* end = nullptr;
        errno = 0;
        out = std::strtol(p_, &end, 10);
        if (end == p_ || errno == ERANGE) return false;
        p_ = end;
        return true;
    }
    bool Double(double& out) {
        char* end = nullptr;
        out = common::StrToDoubleC(p_, &end);
        if (end == p_ || !std::isfinite(out)) return false;
        p_ = end;
        return true;
    }
    bool Comma() {
        if (*p_ != ',') return false;
        ++p_;
        return true;
    }

private:
    std::string text_;
    const char* p_;
};

std::string Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }

void ReadTableFile(const char* name, int (*read)(std::string_view, ConversionTables&), ConversionTables& t) {
    std::string text;
    if (platform::ReadWholeFile(common::ProgramPath(name), text)) read(text, t);
}

}  // namespace

// --- KP state ----------------------------------------------------------------------------------

KpState GetKpState() { return g_kp.Get(); }

void SetKpState(const KpState& state) { g_kp.Set(state); }

void UpdateKpState(const std::function<void(KpState&)>& change) { g_kp.With(change); }

// --- tables ------------------------------------------------------------------------------------

std::shared_ptr<const ConversionTables> CurrentConversionTables() { return g_tables.Get(); }

void PublishConversionTables(const ConversionTables& tables) {
    g_tables.Set(std::make_shared<const ConversionTables>(tables));
}

int ReadDirectionTable(std::string_view text, ConversionTables& t) {
    Scanner s(text);
    if (!s.Token()) return 0;
    int rows = 0;
    for (; rows < 91; ++rows) {
        long degree;
        double sine, tangent;
        if (!s.Int(degree) || !s.Comma() || !s.Double(sine) || !s.Comma() || !s.Double(tangent)) break;
        t.sine[static_cast<std::size_t>(rows)] = sine;
        t.tangent[static_cast<std::size_t>(rows)] = tangent;
        s.SkipSpace();
    }
    return rows;
}

int ReadVisibilityTable(std::string_view text, ConversionTables& t) {
    Scanner s(text);
    if (!s.Token() || !s.Token()) return 0;
    int rows = 0;
    for (; rows < 1001; ++rows) {
        long n;
        double a, b, visibility;
        if (!s.Int(n) || !s.Comma() || !s.Double(a) || !s.Comma() || !s.Double(b) || !s.Comma() ||
            !s.Double(visibility))
            break;
        t.visibility[static_cast<std::size_t>(rows)] = visibility;
        s.SkipSpace();
    }
    return rows;
}

void LoadConversionTables() {
    ConversionTables t = *CurrentConversionTables();
    ReadTableFile("風向.csv", ReadDirectionTable, t);
    ReadTableFile("視程.csv", ReadVisibilityTable, t);
    PublishConversionTables(t);
}

double LookupSinDeg(const ConversionTables& t, double degrees) {
    const int a = WholeDegrees(degrees);
    if (a <= 90) return t.sine[static_cast<std::size_t>(a)];
    if (a <= 180) return t.sine[static_cast<std::size_t>(180 - a)];
    if (a <= 270) return -t.sine[static_cast<std::size_t>(a - 180)];
    return -t.sine[static_cast<std::size_t>(360 - a)];
}

double LookupCosDeg(const ConversionTables& t, double degrees) {
    const int a = WholeDegrees(degrees);
    if (a <= 90) return t.sine[static_cast<std::size_t>(90 - a)];
    if (a <= 180) return -t.sine[static_cast<std::size_t>(a - 90)];
    if (a < 270) return -t.sine[static_cast<std::size_t>(270 - a)];
    return t.sine[static_cast<std::size_t>(a - 270)];
}

int GetDirectionFromComponents(const ConversionTables& t, double x, double y) {
    if (x == 0) return y > 0 ? 0 : 180;
    if (y == 0) return x > 0 ? 90 : 270;
    int base;
    double e;
    if (x > 0 && y > 0) {
        base = 0;
        e = x / y;
    } else if (x > 0 && y < 0) {
        base = 90;
        e = -y / x;
    } else if (x < 0 && y < 0) {
        base = 180;
        e = x / y;
    } else {
        base = 270;
        e = -y / x;
    }
    int i = 0;
    while (i < 90 && !(t.tangent[static_cast<std::size_t>(i)] > e)) ++i;
    return base + i;
}

double LookupVisibility(const ConversionTables& t, double value) {
    const double index = std::trunc(value + 0.5);
    if (!(index >= 0)) return t.visibility[0];
    if (index >= 1000) return t.visibility[1000];
    return t.visibility[static_cast<std::size_t>(index)];
}

// --- derived values ----------------------------------------------------------------------------

bool HasKpChannel(const settings::SiteRecord& site, const settings::ElementRoles& roles) {
    static const std::string kKp = Sj("ＫＰ");
    return HasRole(roles.kp) && site.channels[static_cast<std::size_t>(roles.kp)].name.compare(0, kKp.size(), kKp) == 0;
}

void ComputeDerivedValues(store::ChannelValues& v, const settings::SiteState& site, const ConversionTables& t,
                          KpState& kp) {
    const settings::ElementRoles& r = site.roles;
    const bool hasKp = HasKpChannel(site.record, r);
    const bool decreasing = site.record.settings.kpDirection == 1;

    const double dir = v[0];
    double spd = v[1];
    if (spd == 0) spd = 0.001;

    auto windMissing = [&] {
        if (HasRole(r.windSpeed)) At(v, r.windSpeed) = kMissing;
        if (HasRole(r.windDirection)) At(v, r.windDirection) = kMissing;
    };
    auto advanceKp = [&](double distance) {
        kp.kp = decreasing ? kp.kp - distance : kp.kp + distance;
        if (hasKp) At(v, r.kp) = kp.kp;
    };

    // The meter's inputs get the offset; a missing input stays missing, and so does the
    // visibility looked up from it.
    if (HasRole(r.visibilityMeter)) {
        for (int k = 0; k < 4; ++k) {
            const int c = r.visibilityMeter + k;
            if (c < store::kChannels && Usable(v[static_cast<std::size_t>(c)]))
                v[static_cast<std::size_t>(c)] += kp.visibilityOffset;
        }
        if (HasRole(r.visibility)) {
            const double meter = At(v, r.visibilityMeter);
            At(v, r.visibility) = Usable(meter) ? LookupVisibility(t, meter) : kMissing;
        }
    }

    // Without a vehicle speed the vehicle is taken to go on as in the last record.
    const std::int32_t speedRole = HasRole(r.vehicleSpeed) ? r.vehicleSpeed : r.speed;
    if (!HasRole(speedRole) || !Usable(At(v, speedRole))) {
        windMissing();
        advanceKp(kp.lastDistance);
        return;
    }
    const double distance = At(v, speedRole) / 3600.0;
    kp.lastDistance = distance;
    advanceKp(distance);

    double heading;
    if (HasRole(r.compassX) && HasRole(r.compassY)) {
        const double cx = At(v, r.compassX);
        const double cy = At(v, r.compassY);
        if (!Usable(cx) || !Usable(cy)) {
            v[22] = kMissing;
            windMissing();
            return;
        }
        heading = GetDirectionFromComponents(t, cx, cy);
        v[22] = heading;
    } else {
        if (!HasRole(r.vehicleHeading) || !Usable(At(v, r.vehicleHeading))) {
            windMissing();
            return;
        }
        heading = std::trunc(At(v, r.vehicleHeading) + 180.5);
    }

    // A missing apparent wind has no direction to look up.
    if (!Usable(dir) || !Usable(spd)) {
        windMissing();
        return;
    }
    const double y = LookupCosDeg(t, dir) * spd + distance * 1000.0;
    const double x = LookupSinDeg(t, dir) * spd;
    const int w = GetDirectionFromComponents(t, x, y);
    double trueDirection = std::fmod(heading + w, 360.0);
    if (trueDirection < 0) trueDirection += 360.0;
    if (HasRole(r.windSpeed)) At(v, r.windSpeed) = std::sqrt(x * x + y * y);
    if (HasRole(r.windDirection)) At(v, r.windDirection) = trueDirection;
}

void ComputeDerivedValues(store::ChannelValues& v, const settings::SiteState& site) {
    const std::shared_ptr<const ConversionTables> tables = CurrentConversionTables();
    // Under the lock: a KP set on the user-interface thread meanwhile is never lost.
    g_kp.With([&](KpState& kp) { ComputeDerivedValues(v, site, *tables, kp); });
}

// --- alarm limits ------------------------------------------------------------------------------

bool DecodeAlarmLimits(std::string_view image, AlarmLimitFields& fields) {
    if (image.size() < kAlarmFileBytes) return false;
    platform::BinReader in(image);
    for (std::size_t c = 0; c < fields.size(); ++c)
        for (std::size_t k = 0; k < 8; ++k)
            fields[c][k] = in.I32(kAlarmHeaderBytes + kAlarmChannelBytes * c + 4 * k);
    return in.Ok();
}

double ScaleAlarmLimit(const settings::ChannelRecord& channel, int index, double raw) {
    if (raw == kMissing) return kMissing;
    if (index >= 0 && index <= 11 && index != 8 && channel.format >= 1 && channel.format <= 6)
        raw /= std::pow(10.0, channel.format - 1);
    return store::ConvertChannelValue(channel, raw);
}

void ApplyAlarmLimits(settings::SiteRecord& site, const AlarmLimitFields& fields) {
    constexpr std::int32_t kUnset = -32767;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        const auto& f = fields[c];
        std::int32_t upper = kUnset;
        if (f[0] == 1) upper = f[1];
        if (f[4] == 1) upper = upper == kUnset ? f[5] : std::min(upper, f[5]);
        std::int32_t lower = kUnset;
        if (f[2] == 1) lower = f[3];
        if (f[6] == 1) lower = lower == kUnset ? f[7] : std::max(lower, f[7]);
        settings::ChannelRecord& ch = site.channels[c];
        ch.upperLimit = ScaleAlarmLimit(ch, static_cast<int>(c), upper);
        ch.lowerLimit = ScaleAlarmLimit(ch, static_cast<int>(c), lower);
    }
}

int LoadAlarmLimits() {
    std::string image;
    if (!platform::ReadWholeFile(common::ProgramPath("alm.dat"), image)) return -1;
    AlarmLimitFields fields{};
    if (!DecodeAlarmLimits(image, fields)) {
        common::WriteErrorLog("alm.dat 長さ不足");
        return -1;
    }
    settings::ModifySite([&](settings::SiteRecord& rec) { ApplyAlarmLimits(rec, fields); });
    return 0;
}

// --- GPS position text -------------------------------------------------------------------------

GpsPositionText BuildGpsPosition(const store::ChannelValues& v, const settings::ElementRoles& r) {
    GpsPositionText out;
    if (!HasRole(r.latitude) || !HasRole(r.longitude)) return out;
    const double lat = v[static_cast<std::size_t>(r.latitude)];
    const double lon = v[static_cast<std::size_t>(r.longitude)];
    if (!Usable(lat) || !Usable(lon) || lat == 0 || lon == 0) return out;
    // Positions are degrees and minutes of a few digits; beyond that the texts are cut and
    // the sentence numbers are meaningless but defined.
    auto whole = [](double x) {
        const double t = std::trunc(x);
        return t > 1e9 ? 1000000000 : t < -1e9 ? -1000000000 : static_cast<int>(t);
    };
    out.latI = whole(lat * 100 + 0.5);
    out.lonI = whole(lon * 100 + 0.5);

    static const std::string kTemplate = Sj(" N 00ﾟ 00' 00.00''  E 000ﾟ 00' 00.00''");
    out.text = kTemplate;
    // Copies characters of a formatted number; places the text does not reach keep the template.
    auto put = [&](std::size_t at, const char* text, std::size_t from, std::size_t n) {
        const std::size_t len = std::strlen(text);
        for (std::size_t i = 0; i < n && from + i < len; ++i) out.text[at + i] = text[from + i];
    };
    char buf[400];
    std::snprintf(buf, sizeof buf, "%4.2lf", lat);
    put(3, buf, 0, 2);
    put(7, buf, 3, 2);
    std::snprintf(buf, sizeof buf, "%5.2lf", lon);
    put(22, buf, 0, 3);
    put(27, buf, 4, 2);
    out.shown = true;

    if (!HasRole(r.latitudeSeconds) || !HasRole(r.longitudeSeconds)) return out;
    out.withSeconds = true;
    const double latSec = v[static_cast<std::size_t>(r.latitudeSeconds)];
    const double lonSec = v[static_cast<std::size_t>(r.longitudeSeconds)];
    if (Usable(latSec)) {
        out.latSecI = whole(latSec * 10 + 0.5);
        std::snprintf(buf, sizeof buf, "%05.2lf", latSec);
        put(11, buf, 0, 5);
    }
    if (Usable(lonSec)) {
        out.lonSecI = whole(lonSec * 10 + 0.5);
        std::snprintf(buf, sizeof buf, "%05.2lf", lonSec);
        put(31, buf, 0, 5);
    }
    return out;
}

std::string FormatGpsPosition(const store::ChannelValues& v, const settings::ElementRoles& roles) {
    GpsPositionText p = BuildGpsPosition(v, roles);
    if (p.shown && p.withSeconds) comm::SendCamcorderSentence(p.latI, p.latSecI, p.lonI, p.lonSecI);
    return p.text;
}

// --- heading-sensor correction -----------------------------------------------------------------

int RoundHalfAway(double x) {
    const double r = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    if (!(r > -2147483648.0 && r < 2147483647.0)) return 0;
    return static_cast<int>(r);
}

HeadingTable IdentityHeadingTable() {
    HeadingTable t;
    for (int i = 0; i < 360; ++i) t[static_cast<std::size_t>(i)] = i;
    return t;
}

HeadingTable ParseHeadingCorrectionTable(std::string_view text) {
    HeadingTable t;
    t.fill(-1);
    t[0] = 0;
    Scanner s(text);
    if (s.Token()) {
        for (;;) {
            long measured, corrected;
            if (!s.Int(measured) || !s.Comma() || !s.Int(corrected)) break;
            // Corrected values are directions; anything far outside a turn is no direction.
            if (measured >= 0 && measured <= 359 && corrected > -100000 && corrected < 100000)
                t[static_cast<std::size_t>(measured)] = static_cast<int>(corrected);
            s.SkipSpace();
        }
    }
    for (int p = 1; p < 360; ++p) {
        if (t[static_cast<std::size_t>(p)] != -1) continue;
        int j = 0;
        while (p + j < 360 && t[static_cast<std::size_t>(p + j)] == -1) ++j;
        const double a = t[static_cast<std::size_t>(p - 1)];
        // A gap up to 359 closes on entry 0 one turn later: the table is circular.
        const double b = p + j < 360 ? t[static_cast<std::size_t>(p + j)] : t[0] + 360.0;
        for (int k = 0; k < j; ++k)
            t[static_cast<std::size_t>(p + k)] = RoundHalfAway((b - a) / (j + 1) * (k + 1)) + static_cast<int>(a);
        p += j;
    }
    return t;
}

int BuildHeadingCorrectionTable(HeadingTable& table) {
    table = IdentityHeadingTable();
    std::string text;
    if (!platform::ReadWholeFile(common::ProgramPath("方位センサー補正テーブル.csv"), text)) return -1;
    table = ParseHeadingCorrectionTable(text);
    std::vector<std::string> lines;
    lines.reserve(360);
    for (int value : table) lines.push_back(std::to_string(value));
    if (platform::WriteTextLines(common::ProgramPath("方位センサー配列.csv"), lines) != 0)
        common::WriteErrorLog("方位センサー配列.csv 書込エラー");
    return 0;
}

void CorrectHeadingPair(store::ChannelValues& v, const settings::ElementRoles& r, const HeadingTable& table,
                        const ConversionTables& tables) {
    if (!HasRole(r.compassX) || !HasRole(r.compassY)) return;
    double& x = At(v, r.compassX);
    double& y = At(v, r.compassY);
    if (!Usable(x) || !Usable(y)) return;
    int d = GetDirectionFromComponents(tables, x, y);
    if (d == 360) d = 0;
    // Kept inside one turn whatever the table holds.
    int c = (table[static_cast<std::size_t>(d)] + 171) % 360;
    if (c < 0) c += 360;
    y = LookupCosDeg(tables, c) * 300;
    x = LookupSinDeg(tables, c) * 300;
}

namespace {

// The new text of one compass field, or nothing when the value cannot be written in its column.
bool CompassFieldText(double raw, int column, std::string& text) {
    if (!Usable(raw)) return false;
    text = store::FormatHourlyColumn(static_cast<float>(raw), column);
    text.pop_back();  // the comma: the line keeps its own separators
    return text.find_first_not_of(' ') != std::string::npos;
}

}  // namespace

std::string RewriteDataText(std::string_view text, const settings::SiteRecord& site,
                            const settings::ElementRoles& roles, const HeadingTable& table,
                            const ConversionTables& tables, int* corrected) {
    int changed = 0;
    std::vector<std::string> lines = platform::SplitTextLines(text);
    const bool hasPair = HasRole(roles.compassX) && HasRole(roles.compassY);
    const int colX = hasPair ? store::TargetColumn(site, roles.compassX) : -1;
    const int colY = hasPair ? store::TargetColumn(site, roles.compassY) : -1;
    bool ended = false;
    for (std::string& line : lines) {
        if (ended) continue;
        if (line.compare(0, 3, "END") == 0) {
            ended = true;
            continue;
        }
        if (colX < 0 || colY < 0 || colX == colY || !store::IsRecordLine(line)) continue;
        const auto spans = store::DataFileFieldSpans(line);
        const store::FieldSpan sx = spans[static_cast<std::size_t>(colX)];
        const store::FieldSpan sy = spans[static_cast<std::size_t>(colY)];
        if (sx.begin == std::string::npos || sy.begin == std::string::npos) continue;

        const store::ChannelValues raw = store::ReadDataFileFields(line);
        const settings::ChannelRecord& chX = site.channels[static_cast<std::size_t>(roles.compassX)];
        const settings::ChannelRecord& chY = site.channels[static_cast<std::size_t>(roles.compassY)];
        store::ChannelValues v = store::MissingValues();
        At(v, roles.compassX) = store::ConvertChannelValue(chX, raw[static_cast<std::size_t>(colX)]);
        At(v, roles.compassY) = store::ConvertChannelValue(chY, raw[static_cast<std::size_t>(colY)]);
        if (!Usable(At(v, roles.compassX)) || !Usable(At(v, roles.compassY))) continue;
        CorrectHeadingPair(v, roles, table, tables);

        std::string textX, textY;
        if (!CompassFieldText(store::ConvertChannelValueToRaw(chX, At(v, roles.compassX)), colX, textX) ||
            !CompassFieldText(store::ConvertChannelValueToRaw(chY, At(v, roles.compassY)), colY, textY))
            continue;
        // The later field first, so the earlier one's offsets still hold.
        if (sx.begin > sy.begin) {
            line.replace(sx.begin, sx.end - sx.begin, textX);
            line.replace(sy.begin, sy.end - sy.begin, textY);
        } else {
            line.replace(sy.begin, sy.end - sy.begin, textY);
            line.replace(sx.begin, sx.end - sx.begin, textX);
        }
        ++changed;
    }
    if (!ended) lines.emplace_back("END");
    if (corrected) *corrected = changed;
    return platform::JoinTextLines(lines);
}

int RewriteDataFile(const std::string& path, const HeadingTable& table) {
    std::string original;
    if (!platform::ReadWholeFile(path, original)) {
        common::err_disp("データファイル読み取り　エラー");
        return -1;
    }
    const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();
    const std::shared_ptr<const ConversionTables> tables = CurrentConversionTables();
    common::g_disp_open("  ファイル書き込み中  ");
    const std::string rewritten = RewriteDataText(original, site->record, site->roles, table, *tables);
    const std::string backup = (path.size() >= 4 ? path.substr(0, path.size() - 4) : path) + ".BAK";
    // The uncorrected file stays as the backup; each of the two writes replaces its file whole.
    if (platform::WriteWholeFile(backup, original) != 0 || platform::WriteWholeFile(path, rewritten) != 0) {
        common::err_disp("データファイル作成　エラー");
        common::g_disp_close();
        return -1;
    }
    common::g_disp_close();
    return 0;
}

int CorrectDataFileHeading(const std::string& path) {
    HeadingTable table;
    if (BuildHeadingCorrectionTable(table) != 0) {
        // Without the table every pair would only be turned by 171 degrees.
        common::err_disp("方位センサー補正テーブル　読み取り　エラー");
        return -1;
    }
    return RewriteDataFile(path, table);
}

void ResetDerivedState() {
    SetKpState(KpState{});
    PublishConversionTables(ConversionTables{});
}

}  // namespace live
