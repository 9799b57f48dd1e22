/*
 * Keeps the program-wide settings in memory and moves them between memory and the files of the
 * program directory. The settings image is a fixed block of bytes: encoding writes the fields over
 * the raw bytes last read, and decoding lays the file's bytes over such an image and reads the
 * fields back. Binary files pass through ReadSettingsFile and WriteSettingsFile, which share the
 * set of protected names, so a failed read blocks later writes of that file. The solar factor,
 * version texts and snow channel are loaded by their own functions and then served from memory.
 */
#include "settings/syssettings.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "common/errorlog.h"
#include "common/messages.h"
#include "platform/binimage.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/guarded.h"
#include "platform/serial.h"
#include "settings/hooks.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/siterecord.h"
#include "settings/state.h"

namespace settings {
namespace {

namespace off {
// Byte offsets in the settings image. Bytes 4 to 7, 22 to 23 and 34 to 1031 belong to no field and
// live only in raw.
constexpr std::size_t kMonthMode = 0, kDirLabelStart = 2, kCalmLimit = 8, kPrintScaleAlt = 16, kPrinterDpi = 18,
                      kSecurityOff = 20, kCollectDays = 24, kGpsBaud = 26, kGpsPort = 28, kKpLpMark = 30,
                      kCameraGps = 31, kCameraRes = 32, kLoggerPort = 33;
}

platform::Guarded<SystemSettings> g_sys;
std::atomic<double> g_solarFactor{3.6};
std::atomic<std::int16_t> g_snowChannel{5};

constexpr const char* kDefaultOrganisation = "ORVANTIS";
constexpr const char* kDefaultVersion = "        Ver  4.00";
// The two lines of "ver.sst", read together.
struct VersionTexts {
    std::string organisation = kDefaultOrganisation;
    std::string version = kDefaultVersion;
};
platform::Guarded<VersionTexts> g_texts;

constexpr std::size_t kVersionTextMax = 28;
constexpr std::int16_t kDefaultSnowChannel = 5;
// The two text files are small; a larger one is read no further than this.
constexpr std::size_t kTextFileMax = 4096;

// Settings files that could not be read this run, and so must not be replaced.
platform::Guarded<std::set<std::string>> g_protected;

// Accepts 0 to count - 1. With nine ports, 8 stays 8, while 9 or -1 gives the fallback.
template <typename T>
T InList(T value, int count, T fallback) {
    return value >= 0 && value < count ? value : fallback;
}

// The name a settings file has for the user.
std::string FileLabel(const std::string& name) {
    if (name == kSiteListFile) return "観測地点リスト";
    if (name == kSystemSettingsFile) return "システム設定ファイル";
    // The suffix has nine characters; asking for more than nine keeps the compare position valid
    // and demands a site name before it.
    if (name.size() > 9 && name.compare(name.size() - 9, 9, "_site.dat") == 0) return "観測地点ファイル";
    return "設定ファイル";
}

// The leading bytes of a text file; a read error other than a missing file is logged.
bool ReadTextFile(const char* name, std::string& text) {
    // These text files bypass ReadSettingsFile, so a failed read is logged but shows no message
    // and protects nothing.
    const int error = platform::ReadFilePrefix(common::ProgramPath(name), kTextFileMax, text);
    if (error != 0 && error != ENOENT)
        common::WriteErrorLog(std::string(name) + " 読込エラー: " + platform::FileErrorText(error));
    return error == 0;
}

}  // namespace

SystemSettings GetSystemSettings() { return g_sys.Get(); }

void SetSystemSettings(const SystemSettings& s) { g_sys.Set(s); }

std::string EncodeSystemSettings(const SystemSettings& s) {
    // Starting from raw carries the bytes that no field covers unchanged from the loaded file to
    // the saved one.
    platform::BinWriter w(std::vector<std::uint8_t>(s.raw.begin(), s.raw.end()));
    w.PutI16(off::kMonthMode, s.monthMode);
    w.PutI16(off::kDirLabelStart, s.dirLabelStart);
    w.PutF64(off::kCalmLimit, s.calmLimit);
    w.PutI16(off::kPrintScaleAlt, s.printScaleAlt);
    w.PutI16(off::kPrinterDpi, s.printerDpi);
    w.PutI16(off::kSecurityOff, s.securityOff);
    w.PutI16(off::kCollectDays, s.collectDays);
    w.PutI16(off::kGpsBaud, s.gpsBaud);
    w.PutI16(off::kGpsPort, s.gpsPort);
    w.PutI8(off::kKpLpMark, s.kpLpMark);
    w.PutI8(off::kCameraGps, s.cameraGps);
    w.PutI8(off::kCameraRes, s.cameraRes);
    w.PutI8(off::kLoggerPort, s.loggerPort);
    return w.ImageString();
}

void DecodeSystemSettings(std::string_view image, SystemSettings& s) {
    // The present contents of s serve as the base, so an image of 20 bytes changes only the fields
    // below offset 20 and the others come back as they were. Anything beyond the full size is
    // ignored.
    std::string full = EncodeSystemSettings(s);
    std::memcpy(full.data(), image.data(), std::min(image.size(), full.size()));
    // raw takes the merged bytes before the index checks. An index corrected below therefore
    // differs from raw until the next encoding writes the field over it.
    std::memcpy(s.raw.data(), full.data(), kSystemSettingsBytes);
    platform::BinReader r(full);
    s.monthMode = r.I16(off::kMonthMode);
    s.dirLabelStart = r.I16(off::kDirLabelStart);
    s.calmLimit = r.F64(off::kCalmLimit);
    s.printScaleAlt = r.I16(off::kPrintScaleAlt);
    s.printerDpi = r.I16(off::kPrinterDpi);
    s.securityOff = r.I16(off::kSecurityOff);
    s.collectDays = r.I16(off::kCollectDays);
    s.gpsBaud = InList(r.I16(off::kGpsBaud), static_cast<int>(platform::kBaudTable.size()), std::int16_t{0});
    // The dialog offers COM1 to COM9 and four resolutions: a damaged value would show as no
    // selection and be stored as -1.
    s.gpsPort = InList(r.I16(off::kGpsPort), kComPorts, std::int16_t{0});
    s.kpLpMark = r.I8(off::kKpLpMark);
    s.cameraGps = r.I8(off::kCameraGps);
    s.cameraRes = InList(r.I8(off::kCameraRes), kCameraResolutions, std::int8_t{0});
    s.loggerPort = InList(r.I8(off::kLoggerPort), kComPorts, std::int8_t{0});
}

int ReadSettingsFile(const std::string& name, std::size_t maxBytes, std::string& bytes) {
    // Reading into a local string leaves the caller's bytes untouched on failure.
    std::string file;
    const int error = platform::ReadFilePrefix(common::ProgramPath(name), maxBytes, file);
    if (error == 0) {
        bytes = std::move(file);
        return 0;
    }
    if (error == ENOENT) return ENOENT;
    // The insertion both protects the file and tells whether this is its first failure, so
    // repeated reads do not repeat the message.
    const bool first = g_protected.With([&](std::set<std::string>& names) { return names.insert(name).second; });
    if (first) {
        common::WriteErrorLog(name + " 読込エラー: " + platform::FileErrorText(error));
        common::err_disp(FileLabel(name) + "(" + name + ")を読み込めません。内容を守るため、今回の実行中は" +
                         "このファイルに保存しません。");
    }
    return error;
}

bool IsProtectedSettingsFile(const std::string& name) {
    return g_protected.With([&](const std::set<std::string>& names) { return names.count(name) != 0; });
}

int WriteSettingsFile(const std::string& name, std::string_view bytes) {
    if (IsProtectedSettingsFile(name)) {
        common::WriteErrorLog(name + " 読込エラーのため保存しません");
        // Set after the log call, which may itself change errno.
        errno = EPERM;
        return -1;
    }
    return platform::WriteWholeFile(common::ProgramPath(name), bytes) == 0 ? 0 : -1;
}

int ReadBinaryFile(const std::string& name, std::string& bytes, std::int16_t size, std::int16_t count) {
    // Checked before the casts, because a negative count would turn into a huge unsigned size.
    if (size <= 0 || count <= 0) return -1;
    const std::size_t want = static_cast<std::size_t>(size) * static_cast<std::size_t>(count);
    if (ReadSettingsFile(name, want, bytes) != 0) return -1;
    // A short file returns -1 but its bytes stay with the caller; LoadSystemSettings makes use of
    // them.
    return bytes.size() < static_cast<std::size_t>(size) ? -1 : 0;
}

int WriteBinaryFile(const std::string& name, std::string_view bytes, std::int16_t size, std::int16_t count,
                    std::int16_t ask) {
    // The question comes before the size checks, so Cancel gives 27 whatever the other arguments
    // are.
    if (ask == 1 && common::AskOkCancel("  よろしいですか ？？  ") != 0) return kCancelled;
    if (size <= 0 || count <= 0) return -1;
    const std::size_t want = static_cast<std::size_t>(size) * static_cast<std::size_t>(count);
    if (bytes.size() < want) return -1;
    return WriteSettingsFile(name, bytes.substr(0, want));
}

void LoadSystemSettings() {
    const SettingsHooks& hooks = Hooks();
    CallHook(hooks.resetGraphPeriod);
    CallHook(hooks.setGraphScaleFromChannel);

    std::string image;
    const int r = ReadBinaryFile(kSystemSettingsFile, image, static_cast<std::int16_t>(kSystemSettingsBytes), 1);
    // Whatever the file does not hold reads as zero before the defaults below.
    SystemSettings s;
    // A new SystemSettings holds defaults such as 600 dpi, and decoding keeps what the image does
    // not cover. Decoding a zero image first clears them.
    DecodeSystemSettings(std::string(kSystemSettingsBytes, '\0'), s);
    DecodeSystemSettings(image, s);
    // A missing, unreadable or short file gets these seven defaults. The GPS, camera, mark and
    // logger fields are not among them: they keep what a short file held, or zero.
    if (r != 0) {
        s.monthMode = 1;
        s.dirLabelStart = 16;
        s.calmLimit = 0.2;
        s.printScaleAlt = 0;
        s.printerDpi = 600;
        s.securityOff = 0;
        s.collectDays = 0;
    }
    CallHook(hooks.setSecurityReleased, s.securityOff != 0);
    // Zero means not set for these two, also in a complete file: the resolution becomes 600 and
    // the days 5. The zero days assigned above rely on this step.
    if (s.printerDpi == 0) s.printerDpi = 600;
    if (s.collectDays == 0) s.collectDays = 5;
    SetSystemSettings(s);

    std::string text;
    if (ReadTextFile("solecnv.sst", text)) {
        const char* begin = text.c_str();
        while (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n') ++begin;
        char* end = nullptr;
        const double v = std::strtod(begin, &end);
        // strtod leaves end at begin when it finds no number; the factor then keeps its present
        // value. Text after the number is ignored, so "3.6 x" gives 3.6.
        if (end != begin) g_solarFactor = v;
    } else {
        g_solarFactor = 3.6;
    }
    CallHook(hooks.setReportDefaults);
}

int SaveSystemSettings() {
    return WriteBinaryFile(kSystemSettingsFile, EncodeSystemSettings(GetSystemSettings()),
                           static_cast<std::int16_t>(kSystemSettingsBytes), 1, 0);
}

double SolarFactor() { return g_solarFactor; }

void ReadVersionFile() {
    VersionTexts texts;
    std::string text;
    // Without a readable file both default texts remain. Once the file is read, a line it lacks
    // becomes empty instead of taking its default.
    if (ReadTextFile("ver.sst", text)) {
        const std::vector<std::string> lines = platform::SplitTextLines(text);
        // Longer lines are cut on a character boundary.
        texts.organisation = lines.size() > 0 ? std::string(platform::Cp932Cut(lines[0], kVersionTextMax)) : "";
        texts.version = lines.size() > 1 ? std::string(platform::Cp932Cut(lines[1], kVersionTextMax)) : "";
    }
    g_texts.Set(texts);
}

std::string OrganisationText() { return g_texts.Get().organisation; }

std::string VersionText() { return g_texts.Get().version; }

void LoadSnowChannel() {
    std::int16_t channel = kDefaultSnowChannel;
    const SettingsHooks& hooks = Hooks();
    std::vector<double> values;
    // The channel is the sixth value of the file. With no hook installed, a failed read or fewer
    // than six values, the default 5 stands.
    if (platform::CallHookOr(false, hooks.readConditionFile, "DYOUT.SST", CurrentSite()->record.settings.siteCode,
                             values) &&
        values.size() > 5) {
        const double v = values[5];
        // The range is tested before the cast, since converting a double outside the 16-bit range
        // is undefined. 7.9 gives channel 7; -0.5 and NaN are refused and leave the default.
        if (v >= 0 && v < kChannels) {
            channel = static_cast<std::int16_t>(v);
        } else {
            // Every user indexes the 28 channels with it; a value outside them is not usable.
            common::WriteErrorLog("DYOUT.SST 積雪チャンネル範囲外");
        }
    }
    g_snowChannel = channel;
}

std::int16_t SnowChannel() { return g_snowChannel; }

double SmallSnowDepth(double value, std::int16_t keepSmallSnow) {
    // Missing is tested so that it does not turn into a depth of 0. A depth of 1.5 becomes 0, 2.0
    // stays, and negative values other than kMissing become 0 too.
    if (keepSmallSnow == 0 && value != kMissing && value < 1.9999) return 0.0;
    return value;
}

void ZeroSmallSnowDepth() {
    const std::int16_t keep = CurrentSite()->record.settings.keepSmallSnow;
    CallHook(Hooks().editLiveValue, static_cast<int>(SnowChannel()),
             [keep](double& v) { v = SmallSnowDepth(v, keep); });
}

namespace detail {
void ResetSystemSettingsState() {
    SetSystemSettings(SystemSettings{});
    g_solarFactor = 3.6;
    g_snowChannel = kDefaultSnowChannel;
    // The empty braces bring back the member defaults of VersionTexts, not empty strings.
    g_texts.Set({});
    // With no names left, files whose reading failed earlier can be saved again.
    g_protected.Set({});
}
}  // namespace detail

}  // namespace settings
