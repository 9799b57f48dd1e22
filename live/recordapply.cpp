#include "live/recordapply.h"

#include <mutex>

#include "common/datetime.h"
#include "common/displaystate.h"
#include "common/readouttexts.h"
#include "live/derived.h"
#include "platform/cp932.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/conversions.h"
#include "store/liverecord.h"
#include "store/valueformat.h"

namespace live {
namespace {

platform::Guarded<RecordHooks> g_hooks;

// The worker applies one record at a time; the lock keeps a second applier (a test, a
// collection) from interleaving the trend columns and the KP.
std::mutex g_applyMutex;

std::string ValueText(const store::ChannelValues& v, const settings::SiteRecord& site, std::int32_t role) {
    if (role < 0 || role >= store::kChannels) return std::string(7, ' ');
    const auto i = static_cast<std::size_t>(role);
    return store::FormatChannelValue(v[i], site.channels[i]);
}

}  // namespace

bool SetRecordHooks(RecordHooks hooks) {
    if (!platform::MayChangeRegistry("record hooks")) return false;
    g_hooks.Set(std::move(hooks));
    return true;
}

store::ChannelValues ApplyConversions(const store::ChannelValues& raw, const settings::SiteRecord& site) {
    store::ChannelValues out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const settings::ChannelRecord& ch = site.channels[i];
        out[i] = store::MaskUnusedChannel(ch, store::ConvertChannelValue(ch, raw[i]));
    }
    return out;
}

void FillCameraReadouts(const store::ChannelValues& v, const settings::SiteState& site) {
    const settings::SiteRecord& rec = site.record;
    const settings::ElementRoles& r = site.roles;
    // Without a channel named "ＫＰ" the role points at channel 0, which is no KP.
    const std::string kp = HasKpChannel(rec, r) ? ValueText(v, rec, r.kp) : std::string(7, ' ');
    const std::string visibility = ValueText(v, rec, r.visibility);
    const std::string windDirection = ValueText(v, rec, r.windDirection);
    const std::string windSpeed = ValueText(v, rec, r.windSpeed);
    const std::string airTemperature = ValueText(v, rec, 2);
    const std::string roadTemperature = ValueText(v, rec, r.roadTemperature);
    const std::string position = platform::Cp932ToUtf8(FormatGpsPosition(v, r));
    common::UpdateReadoutTexts([&](common::ReadoutTexts& t) {
        common::SetReadoutField(t.kp, kp);
        common::SetReadoutField(t.gpsPosition, position);
        common::SetReadoutField(t.visibility, visibility);
        common::SetReadoutField(t.windDirection, windDirection);
        common::SetReadoutField(t.windSpeed, windSpeed);
        common::SetReadoutField(t.airTemperature, airTemperature);
        common::SetReadoutField(t.roadTemperature, roadTemperature);
    });
}

int ApplyRecord(const std::string& received) {
    if (received.empty()) return kNothingToApply;
    std::lock_guard<std::mutex> lock(g_applyMutex);
    const std::shared_ptr<const settings::SiteState> site = settings::CurrentSite();

    std::string line = received;
    common::NormalizeMidnightTime(line);
    const store::ParsedRecord parsed = store::ParseRecord(line, store::DetectChannelCount(line), true, site->record);
    // A line without a record leaves the live values as they are; they are never fed through
    // the conversions a second time.
    if (!parsed.ok) return kNoRecord;
    store::SetRecordTimeText(received);

    store::ChannelValues values = ApplyConversions(parsed.values, site->record);
    ComputeDerivedValues(values, *site);
    store::SetLiveValues(values);
    // A stamp whose minute and seconds are no digits has no place in the ring.
    store::PutTrendRecord(values, parsed.trendColumn);

    platform::CallHook(g_hooks.Get().writeSecondLine, parsed.text);

    common::DisplayState& display = common::Display();
    if (common::StepToMonitorValues()) common::RaiseRequest(display.redrawRequest);
    const std::string time = parsed.text.substr(0, 19);
    common::UpdateReadoutTexts([&](common::ReadoutTexts& t) { common::SetReadoutField(t.timeText, time); });
    if (display.displayMode.load() == common::kModeCamera) FillCameraReadouts(values, *site);
    common::RaiseRequest(display.readoutRequest);
    return kApplied;
}

void ResetRecordApply() { g_hooks.Set({}); }

}  // namespace live
