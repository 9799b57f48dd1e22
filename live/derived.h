#pragma once
// Derived values of every applied record: the visibility meter's offset and the visibility
// table, the kilometre post advanced by one second's distance, the true wind from the
// apparent wind, the vehicle's speed and its heading (heading channel or compass pair). Also
// the tables they read ("風向.csv", "視程.csv"), the alarm limits of "alm.dat", the position
// text of the readout bar and the heading-sensor correction of a data file's compass pair.
//
// KpState is shared by the acquisition worker (which advances it) and the user-interface
// thread (KP dialog, visibility offset, connect): it is read and changed under a small lock.
// The tables are published whole and read through a snapshot.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "store/dataline.h"

namespace settings {
struct SiteRecord;
struct SiteState;
struct ElementRoles;
struct ChannelRecord;
}  // namespace settings

namespace live {

// --- KP state ----------------------------------------------------------------------------------

struct KpState {
    double kp = 0.0;                // km
    double lastDistance = 0.0;      // km, the distance of the last record
    double visibilityOffset = 0.0;  // mV
};

KpState GetKpState();
void SetKpState(const KpState& state);
// Changes fields under the lock (a writer that must not lose another thread's change).
void UpdateKpState(const std::function<void(KpState&)>& change);

// --- tables ------------------------------------------------------------------------------------

struct ConversionTables {
    std::array<double, 91> sine{};      // whole degrees 0..90
    std::array<double, 91> tangent{};
    std::array<double, 1001> visibility{};  // the visibility meter's value 0..1000
};

// The tables in use (all 0 until loaded).
std::shared_ptr<const ConversionTables> CurrentConversionTables();
void PublishConversionTables(const ConversionTables& tables);

// "風向.csv": a header token, then rows "degree,sine,tangent" into rows 0..90 in order.
// "視程.csv": two header tokens, then rows "n,a,b,visibility" into rows 0..1000. A short text
// fills the rows it has; the rest keep what tables held. Return the rows read.
int ReadDirectionTable(std::string_view text, ConversionTables& tables);
int ReadVisibilityTable(std::string_view text, ConversionTables& tables);
// Reads both files from the program directory (a missing file leaves its tables) and
// publishes the result.
void LoadConversionTables();

// Sine and cosine of whole degrees (x + 0.5 truncated; any angle is reduced into 0..359).
double LookupSinDeg(const ConversionTables& t, double degrees);
double LookupCosDeg(const ConversionTables& t, double degrees);
// Direction of (x, y) from the +y axis towards +x: the first whole degree whose tangent
// exceeds the ratio, 0..360.
int GetDirectionFromComponents(const ConversionTables& t, double x, double y);
double LookupVisibility(const ConversionTables& t, double value);

// --- derived values ----------------------------------------------------------------------------

// True when the channel at roles.kp really is named "ＫＰ" (the roles give 0 when none is).
bool HasKpChannel(const settings::SiteRecord& site, const settings::ElementRoles& roles);

// The derived values of one record of converted values, in place; advances kp.
void ComputeDerivedValues(store::ChannelValues& v, const settings::SiteState& site, const ConversionTables& tables,
                          KpState& kp);
// The same with the published tables and the shared KpState.
void ComputeDerivedValues(store::ChannelValues& v, const settings::SiteState& site);

// --- alarm limits ------------------------------------------------------------------------------

constexpr std::size_t kAlarmHeaderBytes = 280;
constexpr std::size_t kAlarmChannelBytes = 32;
constexpr std::size_t kAlarmFileBytes = kAlarmHeaderBytes + 28 * kAlarmChannelBytes;

// Per channel: upper 1 flag, value, lower 1 flag, value, upper 2 flag, value, lower 2 flag, value.
using AlarmLimitFields = std::array<std::array<std::int32_t, 8>, 28>;
// False for an image too short to hold every channel.
bool DecodeAlarmLimits(std::string_view image, AlarmLimitFields& fields);
// A raw limit in the channel's units: channels 0..11 but 8 divided by 10^(format - 1) for
// formats 1..6, then the channel's conversion; missing stays missing.
double ScaleAlarmLimit(const settings::ChannelRecord& channel, int index, double raw);
// The smaller set upper limit and the larger set lower limit of each channel, scaled.
void ApplyAlarmLimits(settings::SiteRecord& site, const AlarmLimitFields& fields);
// Reads "alm.dat" from the program directory into the site in memory: 0, or -1 when it is
// missing or too short (the limits stay as the site file gave them).
int LoadAlarmLimits();

// --- GPS position text -------------------------------------------------------------------------

struct GpsPositionText {
    std::string text = std::string(38, ' ');  // 38 CP932 bytes; blank when there is no position
    bool shown = false;
    bool withSeconds = false;  // the site has both seconds channels
    int latI = 0, latSecI = 0, lonI = 0, lonSecI = 0;
};
// " N 35ﾟ 41' 23.45''  E 139ﾟ 45' 08.10''" from the latitude (DD.MM) and longitude (DDD.MM)
// channels and their seconds channels; blank when either is missing, missing or 0.
GpsPositionText BuildGpsPosition(const store::ChannelValues& v, const settings::ElementRoles& roles);
// The position text, and the camcorder sentence when that output is on and the text shows a
// position with its seconds. Returns the 38 CP932 bytes.
std::string FormatGpsPosition(const store::ChannelValues& v, const settings::ElementRoles& roles);

// --- heading-sensor correction -----------------------------------------------------------------

using HeadingTable = std::array<int, 360>;  // measured compass direction -> corrected direction

int RoundHalfAway(double x);
HeadingTable IdentityHeadingTable();
// The table from the text of "方位センサー補正テーブル.csv": a header token, then rows
// "measured,corrected"; the entries between known rows are interpolated (a gap reaching 359
// closes on entry 0 + 360).
HeadingTable ParseHeadingCorrectionTable(std::string_view text);
// Builds the table from the program directory's correction file and writes
// "方位センサー配列.csv": 0, or -1 when the correction file is missing (table identity).
int BuildHeadingCorrectionTable(HeadingTable& table);
// Replaces the compass pair of converted values by the corrected direction at radius 300;
// a missing pair stays missing.
void CorrectHeadingPair(store::ChannelValues& v, const settings::ElementRoles& roles, const HeadingTable& table,
                        const ConversionTables& tables);
// The data file's text with the compass pair of every record line corrected from the line's
// own raw values; every other byte of a line stays. Lines that are not records, and all
// after "END", are kept; "END" is added when the file had none. corrected counts the lines
// changed.
std::string RewriteDataText(std::string_view text, const settings::SiteRecord& site,
                            const settings::ElementRoles& roles, const HeadingTable& table,
                            const ConversionTables& tables, int* corrected = nullptr);
// Rewrites the data file whole (a power cut leaves the old or the new file), after keeping
// the original as the ".BAK" beside it. 0, or -1 with a message.
int RewriteDataFile(const std::string& path, const HeadingTable& table);
// The heading correction of a chosen data file: refuses without its correction table.
int CorrectDataFileHeading(const std::string& path);

// Back to the start: KpState 0, tables 0.
void ResetDerivedState();

}  // namespace live
