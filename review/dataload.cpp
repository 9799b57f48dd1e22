/*
 * Turns freshly loaded records into complete ones by computing their derived values and fitting
 * the KP to the file's landmarks. OpenDataFile, the user's command, and FinishDataLoad, the step
 * after a start-up load, both lead to PostProcessData. That reads the marker file first, because
 * its offset and direction feed the derivation, and then has DeriveLoadedRecords rewrite the
 * table's records in place.
 */
#include "review/dataload.h"

#include <optional>
#include <vector>

#include "common/errorlog.h"
#include "common/messages.h"
#include "platform/files.h"
#include "review/datafiledialog.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/datafile.h"
#include "store/monthtable.h"
#include "store/weathermarks.h"

namespace review {
namespace {

using store::kMissing;

DataLoadHooks g_hooks;

}  // namespace

void SetDataLoadHooks(DataLoadHooks hooks) { g_hooks = std::move(hooks); }

int ReadKpMarkerFile(const std::string& path, store::KpLandmarks& marks, live::KpState& kp, std::int16_t& kpDirection) {
    std::string text;
    if (path.empty() || !platform::ReadWholeFile(path, text)) {
        // The caller may pass in the landmarks of an earlier file; clearing the count keeps them
        // from being applied to this one.
        marks.count = 0;
        return -1;
    }
    std::vector<std::string> refused;
    if (const std::optional<double> offset = store::ReadKpMarkerText(text, marks, &refused)) kp.visibilityOffset = *offset;
    for (const std::string& r : refused) common::WriteErrorLog(r);
    // One mark or none tells no direction: the site's stays (entries left from another file
    // would decide it otherwise).
    if (marks.count >= 2) kpDirection = marks.marks[1].kp < marks.marks[0].kp ? 1 : 0;
    return 0;
}

// Works in two passes. The first derives all values and notes the KP at each matched landmark; the
// second corrects the KP. They can't be merged, since the factor after one landmark needs the
// derived KP at the next.
void DeriveLoadedRecords(store::RecordVector& records, const settings::SiteState& site,
                         const live::ConversionTables& tables, live::KpState& kp, const store::KpLandmarks& marks) {
    const bool hasKp = live::HasKpChannel(site.record, site.roles);
    const std::size_t kpChannel = static_cast<std::size_t>(site.roles.kp);
    const std::size_t markCount = static_cast<std::size_t>(std::max<int>(0, marks.count));

    // Landmark k was met at record matched[k], whose derived KP was noted[k].
    std::vector<std::size_t> matched;
    std::vector<double> noted;
    for (std::size_t i = 0; i < records.size(); ++i) {
        store::DataRecord& r = records[i];
        // kp carries over from record to record, so the records must be taken in index order.
        live::ComputeDerivedValues(r.values, site, tables, kp);
        // Only the next unmatched landmark is compared, so matched[k] always belongs to marks[k].
        if (hasKp && matched.size() < markCount && r.time == marks.marks[matched.size()].time) {
            matched.push_back(i);
            noted.push_back(r.values[kpChannel]);
        }
    }
    // Without a KP channel the KP role names channel 0, which holds something else.
    if (!hasKp || matched.empty()) return;

    double fileBase = records[0].values[kpChannel];
    double recBase = fileBase;
    double factor = 1.0;
    std::size_t k = 0;
    bool passed = false;  // before the first landmark the derived KP stays as it is
    for (std::size_t i = 0; i < records.size(); ++i) {
        double& value = records[i].values[kpChannel];
        // A missing KP stays missing; scaling the marker value would turn it into a false
        // position.
        if (value == kMissing) continue;
        if (k < matched.size() && i == matched[k]) {
            value = marks.marks[k].kp;
            fileBase = marks.marks[k].kp;
            // The derived KP at this landmark, taken from noted because the record itself now
            // holds the landmark's KP.
            recBase = noted[k];
            passed = true;
            // k now names the next landmark. If derived KPs 5.0 and 6.0 meet landmarks 5.2 and
            // 6.4, the factor is 1.2 / 1.0 = 1.2. With no next landmark the factor stays, and it
            // is 1.0 if only one was matched.
            if (++k < matched.size()) {
                const double rise = noted[k] - recBase;
                // Two landmarks with the same derived KP would divide by zero.
                factor = rise == 0 ? 1.0 : (marks.marks[k].kp - fileBase) / rise;
            }
        } else if (passed) {
            // With the figures above, a derived 5.5 becomes 0.5 * 1.2 + 5.2 = 5.8.
            value = (value - recBase) * factor + fileBase;
        }
    }
}

void PostProcessData() {
    settings::SiteState site = *settings::CurrentSite();
    live::KpState kp = live::GetKpState();
    store::KpLandmarks marks = store::CurrentKpLandmarks();
    const std::optional<std::string> marker = store::FindKpMarkerFile(store::CurrentDataFilePath());
    // Without a marker file the empty path clears the landmark count, so the records keep their
    // derived KP.
    ReadKpMarkerFile(marker ? *marker : std::string(), marks, kp, site.record.settings.kpDirection);
    store::InstallKpLandmarks(marks);
    kp.lastDistance = 0.0;

    DeriveLoadedRecords(store::MutableRecordTable().records, site, *live::CurrentConversionTables(), kp, marks);
}

int OpenDataFile() {
    if (store::DataLoadRunning()) return -1;
    common::RefreshWithDummyDialog();
    const std::optional<std::string> path = ChooseDataFile(settings::DataDirectoryPath(settings::CurrentSite()->record));
    if (!path) return -1;
    common::g_disp_open("  ファイル読み取り中  ");
    if (store::LoadDataFile(*path, 1) != 0) {
        // The progress window closes before any error message; a load the user cancelled gives no
        // message.
        common::g_disp_close();
        if (!store::LastLoadCancelled()) common::err_disp("データファイル読み取り　エラー");
        return -1;
    }
    // The hook may be unset, and calling an empty std::function would throw.
    if (g_hooks.resetDataList) g_hooks.resetDataList();
    PostProcessData();
    common::g_disp_close();
    return 0;
}

void FinishDataLoad(int /*flag*/) {
    PostProcessData();
    const std::string path = store::CurrentDataFilePath();
    store::ReadWeatherMarkFile(path);
    if (settings::GetSystemSettings().monthMode == 2) store::ReadNextMonthFile(path);
}

void ResetDataLoad() { g_hooks = {}; }

}  // namespace review
