#pragma once
// The fixture of the derived-value and record tests: a program directory, the scripted
// user-interface seams, exact direction tables and a site whose channels carry the names
// the roles are found by. Every test starts from reset process-wide state and fails on a
// message box it did not expect.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/displaystate.h"
#include "common/errorlog.h"
#include "common/readouttexts.h"
#include "live/derived.h"
#include "live/recordapply.h"
#include "platform/cp932.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/liverecord.h"
#include "tests/comm/commtest.h"

namespace derivedtest {

inline live::ConversionTables ExactTables() {
    live::ConversionTables t;
    const double rad = 3.14159265358979323846 / 180.0;
    for (int d = 0; d <= 90; ++d) {
        t.sine[static_cast<std::size_t>(d)] = std::sin(d * rad);
        t.tangent[static_cast<std::size_t>(d)] = d == 90 ? 1e300 : std::tan(d * rad);
    }
    for (int i = 0; i <= 1000; ++i) t.visibility[static_cast<std::size_t>(i)] = 10.0 * i;
    return t;
}

class DerivedFixture : public commtest::CommFixture {
protected:
    explicit DerivedFixture(double scale = 50.0) : CommFixture(scale) {}

    void SetUp() override {
        CommFixture::SetUp();
        ResetAll();
        live::PublishConversionTables(ExactTables());
    }
    void TearDown() override {
        ResetAll();
        CommFixture::TearDown();
    }
    static void ResetAll() {
        live::ResetDerivedState();
        live::ResetRecordApply();
        store::ResetLiveRecords();
        common::ResetDisplayState();
        common::SetReadoutTexts({});
        settings::PublishSite(settings::DefaultSiteRecord(), settings::BuildElementRoles(settings::DefaultSiteRecord()));
    }

    // A site with the default channels, the named ones renamed (UTF-8 names).
    static settings::SiteState Site(std::initializer_list<std::pair<int, const char*>> names,
                                    int kpDirection = 0) {
        settings::SiteRecord rec = settings::DefaultSiteRecord();
        for (auto [channel, name] : names) rec.channels[static_cast<std::size_t>(channel)].name = platform::Utf8ToCp932(name);
        rec.settings.kpDirection = static_cast<std::int16_t>(kpDirection);
        return settings::SiteState{rec, settings::BuildElementRoles(rec)};
    }
    static void Publish(const settings::SiteState& site) { settings::PublishSite(site.record, site.roles); }

    static std::string Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }
};

}  // namespace derivedtest
