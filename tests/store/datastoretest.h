#pragma once
// The fixture of the data-store tests: a program directory with a data folder, the scripted
// user-interface seams, the default site and system settings, and every data store empty at
// the start and the end. A test fails on a message box it did not expect.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/errorlog.h"
#include "common/messages.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/datafile.h"
#include "tests/support/fakes.h"

namespace datastoretest {

class DataStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        common::SetProgramDir(dir_.path());
        ResetAll();
    }
    void TearDown() override {
        EXPECT_TRUE(ui_.Messages().empty()) << "unexpected message: " << ui_.Messages().front();
        ResetAll();
    }
    static void ResetAll() {
        store::ResetDataStores();
        settings::SetSystemSettings(settings::SystemSettings{});
        PublishSite(settings::DefaultSiteRecord());
    }
    static void PublishSite(const settings::SiteRecord& rec) { settings::PublishSite(rec, settings::BuildElementRoles(rec)); }
    // Channels that pass their raw values on unchanged (kind 2), read in column order.
    static settings::SiteRecord RawSite() {
        settings::SiteRecord rec = settings::DefaultSiteRecord();
        for (auto& ch : rec.channels) ch.convKind = 2;
        rec.settings.directColumns = 1;
        return rec;
    }

    // A file of the lines, each ended by CR LF.
    std::string WriteLines(const std::string& name, const std::vector<std::string>& lines) const {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        const std::string path = dir_.File(name);
        testsupport::WriteFileBytes(path, text);
        return path;
    }

    // "YYYY/MM/DD hh:mm:ss," of a time.
    static std::string Stamp(int year, int month, int day, int hour, int minute, int second) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d,", year, month, day, hour, minute, second);
        return buf;
    }

    testsupport::TempDir dir_;
    testsupport::FakeUi ui_;
};

}  // namespace datastoretest
