#pragma once
// The site record: header, 28 channel definitions and the per-site settings block, with its
// defaults, the byte image of the site file "<code>_site.dat", the element roles found from
// the channel names and the small lookups every area uses.
//
// Text fields hold CP932 bytes exactly as stored (without the terminating NUL). Each block also
// keeps the raw bytes it was read from, so reserved bytes go back to the file unchanged.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

constexpr int kChannels = 28;
constexpr std::int16_t kSiteVersion = 500;
constexpr double kMissing = -32767.0;
constexpr std::int32_t kNoRole = -32767;

constexpr std::size_t kSiteHeaderBytes = 78;
constexpr std::size_t kChannelBytes = 172;
constexpr std::size_t kSiteSettingsBytes = 512;
constexpr std::size_t kSiteChannelsOffset = kSiteHeaderBytes;
constexpr std::size_t kSiteSettingsOffset = kSiteHeaderBytes + kChannels * kChannelBytes;  // 4894
constexpr std::size_t kSiteFileBytes = kSiteSettingsOffset + kSiteSettingsBytes;            // 5406
constexpr int kOldLayoutChannelBlocks = 26;

// Connection types.
constexpr std::int16_t kConnPulseModem = 1;
constexpr std::int16_t kConnToneModem = 2;
constexpr std::int16_t kConnDirect = 3;
constexpr std::int16_t kConnContinuous = 4;

struct SiteHeader {
    std::string name;       // up to 20 bytes, blank-padded by the editors
    std::string telephone;  // up to 18 bytes
    std::int16_t connectionType = kConnDirect;
    std::int16_t version = kSiteVersion;
    std::array<std::uint8_t, kSiteHeaderBytes> raw{};
};

struct ChannelRecord {
    std::string name;  // up to 8 bytes; the role search compares its first bytes
    double coefA = 1.0;
    double coefB = 0.0;
    std::int16_t format = 1;  // 0 off, 1..6 = 0..5 decimals, 7 direction name, 8 hh:mm
    std::string unit;         // up to 5 bytes
    std::int16_t scaleMax = 0;
    std::int16_t scaleMin = 0;
    std::int16_t convKind = 3;  // 1..9; 3 = channel not used
    std::int16_t input = 1;     // connected terminal input 1..28
    std::int16_t dayConv = 1;   // 0..7
    std::int16_t measMode = 0;  // 0..2
    double upperLimit = kMissing;
    double lowerLimit = kMissing;
    std::array<std::uint8_t, kChannelBytes> raw{};
};

struct MonitorLayout {
    std::array<std::int8_t, 4> pageKind{};                 // 0 numeric panels, 1 graph panels
    std::array<std::array<std::int8_t, 10>, 4> panel{};    // element 0..27 or -1
    std::array<std::array<std::int8_t, 3>, 4> trend{};     // element 0..27 or -1
};

// 10 screens x 3 graphs: 0..27 a channel, 28 air/road temperature pair, 29 wind pair, -1 none.
struct GraphScreenTable {
    std::array<std::array<std::int8_t, 3>, 10> screen{};
};

struct SiteSettings {
    std::int16_t saveInterval = 15;  // 1..14 intervals, 15 off
    std::int16_t reservedWord = 1;
    std::string portText;            // up to 5 bytes ("COM1".."COM9"), shown only
    std::int16_t loggerBaud = 2;     // index into platform::kBaudTable
    std::string siteCode;            // up to 6 bytes: A-Z 0-9 _ -
    MonitorLayout monitorLayout;
    GraphScreenTable graphScreens;
    std::int16_t keepSmallSnow = 0;
    std::int16_t oldTerminal = 0;
    std::int16_t directColumns = 0;
    std::int16_t extendedReports = 0;
    std::int16_t kpDirection = 0;
    std::string dataDir;  // up to 120 bytes, blank-padded
    std::array<std::uint8_t, kSiteSettingsBytes> raw{};
};

struct SiteRecord {
    SiteHeader header;
    std::array<ChannelRecord, kChannels> channels;
    SiteSettings settings;
};

// Channel index of each element the program knows by name; kNoRole when no channel carries
// it, except kp, which is 0 when no channel is named "ＫＰ".
struct ElementRoles {
    std::int32_t windDirectionMeter = kNoRole;
    std::int32_t windSpeedMeter = kNoRole;
    std::int32_t airTemperature = kNoRole;
    std::int32_t speed = kNoRole;
    std::int32_t roadTemperature = kNoRole;
    std::int32_t visibilityMeter = kNoRole;
    std::int32_t compassY = kNoRole;
    std::int32_t compassX = kNoRole;
    std::int32_t vehicleSpeed = kNoRole;
    std::int32_t vehicleHeading = kNoRole;
    std::int32_t windDirection = kNoRole;
    std::int32_t windSpeed = kNoRole;
    std::int32_t kp = 0;
    std::int32_t visibility = kNoRole;
    std::int32_t altitude = kNoRole;
    std::int32_t latitude = kNoRole;
    std::int32_t latitudeSeconds = kNoRole;
    std::int32_t longitude = kNoRole;
    std::int32_t longitudeSeconds = kNoRole;

    bool operator==(const ElementRoles&) const = default;
};

// --- defaults --------------------------------------------------------------------------------

// Applies the site defaults to rec (header, channels, settings, layouts). keepSmallSnow,
// directColumns and extendedReports keep the values rec had; raw bytes are left alone.
void ApplySiteDefaults(SiteRecord& rec);
// The default layouts of the monitor pages and graph screens.
void ApplyDefaultLayouts(SiteSettings& settings);
MonitorLayout DefaultMonitorLayout();
GraphScreenTable DefaultGraphScreens();
// A record that was never read from a file: zero raw bytes and every field at its default
// (the three kept flags 0).
SiteRecord DefaultSiteRecord();

// --- the site file image ---------------------------------------------------------------------

enum class SiteLoadResult { Loaded, Converted, TooShort };

// The 5,406-byte image of rec in the current layout (reserved bytes kept from the file).
std::string EncodeSiteFile(const SiteRecord& rec);
// Fills rec from a site file image. Fields the file does not carry keep what rec holds, so
// the caller passes a DefaultSiteRecord(). An old-layout file (version other than 500) is
// converted. Out-of-range indexes take their defaults. TooShort: the file ends at or before
// the end of its channel blocks; rec is then unspecified.
SiteLoadResult DecodeSiteFile(std::string_view image, SiteRecord& rec);

// --- roles, paths and lookups -----------------------------------------------------------------

ElementRoles BuildElementRoles(const SiteRecord& rec);

// dataDir without trailing blanks, ending in a backslash (CP932 bytes, as the Windows form).
std::string GetDataDirectory(const SiteRecord& rec);
// The data directory as a path this system can open: UTF-8, "/" separators, relative names
// resolved against the program directory; ends in "/".
std::string DataDirectoryPath(const SiteRecord& rec);

std::int16_t GetGraphChannel(const SiteRecord& rec, int slot);
std::int16_t GetMonitorChannel(const SiteRecord& rec, int page, int panel);

// -1 when the settings use the old terminal dialect together with any of channels 13 to 28.
int ExtendedChannelsUsed(const SiteRecord& rec);

// --- site codes --------------------------------------------------------------------------------

// The stored form of a site code: its first 6 bytes, blanks removed, a-z upper-cased. Nothing
// when the result is empty or holds anything but A-Z, 0-9, "_" and "-", so a code can never
// name a file outside the program directory.
std::optional<std::string> NormalizeSiteCode(std::string_view code);
// "<code>_site.dat" for a valid code; nothing otherwise.
std::optional<std::string> SiteFileName(std::string_view code);

}  // namespace settings
