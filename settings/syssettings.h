#pragma once
// Program-wide settings "kesgrp.dat", the solar factor "solecnv.sst", the version texts
// "ver.sst", the binary settings-file services and the snow-depth channel.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

constexpr std::size_t kSystemSettingsBytes = 1032;
constexpr const char* kSystemSettingsFile = "kesgrp.dat";
constexpr int kCancelled = 27;
// The system settings dialog's lists: COM1 to COM9 for both ports, four camera resolutions.
constexpr int kComPorts = 9;
constexpr int kCameraResolutions = 4;

struct SystemSettings {
    std::int16_t monthMode = 1;
    std::int16_t dirLabelStart = 16;
    double calmLimit = 0.2;
    std::int16_t printScaleAlt = 0;
    std::int16_t printerDpi = 600;
    std::int16_t securityOff = 0;
    std::int16_t collectDays = 5;
    std::int16_t gpsBaud = 0;      // index into platform::kBaudTable
    std::int16_t gpsPort = 0;      // COM number - 1
    std::int8_t kpLpMark = 0;
    std::int8_t cameraGps = 0;
    std::int8_t cameraRes = 0;     // 0 640x360, 1 800x450, 2 640x480, 3 960x720
    std::int8_t loggerPort = 0;    // COM number - 1
    std::array<std::uint8_t, kSystemSettingsBytes> raw{};
};

// A copy of the settings in memory (any thread).
SystemSettings GetSystemSettings();
void SetSystemSettings(const SystemSettings& s);

std::string EncodeSystemSettings(const SystemSettings& s);
// Fills s from an image (the first image.size() bytes; the rest keeps what s holds). Indexes
// outside their lists (baud rate, ports, camera resolution) take their defaults.
void DecodeSystemSettings(std::string_view image, SystemSettings& s);

// The settings files of the program directory are read and replaced through these two. A file
// that exists but cannot be read (no right, an I/O error, a folder or device in its place) is
// never taken for a missing one: the failure is logged and shown (once a file and run), and
// the file is protected, so no save of this run replaces the user's real file with defaults.
//
// Reads at most maxBytes of name: 0, ENOENT when it does not exist, else the errno value.
int ReadSettingsFile(const std::string& name, std::size_t maxBytes, std::string& bytes);
// Replaces name whole: 0, or -1 when it is protected (errno EPERM) or the write failed (the
// old file then stays as it was).
int WriteSettingsFile(const std::string& name, std::string_view bytes);
bool IsProtectedSettingsFile(const std::string& name);

// Reads up to count items of size bytes of a file in the program directory: bytes receives
// the file's leading bytes (also when they make no whole item). 0, or -1 when the file cannot
// be read (bytes untouched) or holds no whole item.
int ReadBinaryFile(const std::string& name, std::string& bytes, std::int16_t size, std::int16_t count);
// With ask 1 asks "  よろしいですか ？？  " first (27 on Cancel, nothing written); then replaces
// the file whole with the first size x count bytes. 0, or -1 when the write failed or the
// file is protected (the old file then stays as it was).
int WriteBinaryFile(const std::string& name, std::string_view bytes, std::int16_t size, std::int16_t count,
                    std::int16_t ask);

// Start-up: graph set-up, "kesgrp.dat" (defaults when missing or short), the security flag,
// "solecnv.sst" and the report options.
void LoadSystemSettings();
// Writes the settings in memory to "kesgrp.dat" without asking. 0 or -1.
int SaveSystemSettings();

double SolarFactor();

// "ver.sst": line 1 the organisation, line 2 the version (CP932 bytes, at most 28 each).
void ReadVersionFile();
std::string OrganisationText();
std::string VersionText();

// The channel of the snow depth (0..27) from "DYOUT.SST" for the current site, 5 by default.
void LoadSnowChannel();
std::int16_t SnowChannel();
// The small-snow rule for one value: below 1.9999 becomes 0 unless kept or missing.
double SmallSnowDepth(double value, std::int16_t keepSmallSnow);
// Applies the rule to the live value of the snow channel.
void ZeroSmallSnowDepth();

}  // namespace settings
