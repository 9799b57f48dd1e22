// After a data file is loaded: the derived values and the KP correction from the marker file
// on copies of the live KP state and direction, the open-data-file command with its chooser,
// the load off the user-interface thread with its progress and Cancel, and the finishing step
// of the start-up load.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTimer>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/messages.h"
#include "review/dataload.h"
#include "review/forms_ui.h"
#include "settings/syssettings.h"
#include "store/datafile.h"
#include "store/kpmarkers.h"
#include "store/monthtable.h"
#include "store/recordtable.h"
#include "store/weathermarks.h"
#include "tests/live/derivedtest.h"

namespace {

using store::kMissing;

constexpr std::size_t kKp = 12, kSpeed = 13, kMeter = 17;

// The time of record i of a recording that starts at 2009/01/05 10:00:00.
std::string Stamp(int i) {
    const int t = 10 * 3600 + i;
    char buf[32];
    std::snprintf(buf, sizeof buf, "2009/01/%02d %02d:%02d:%02d", 5 + t / 86400, (t / 3600) % 24, (t / 60) % 60, t % 60);
    return buf;
}

class DataLoadTest : public derivedtest::DerivedFixture {
protected:
    void SetUp() override {
        DerivedFixture::SetUp();
        Reset();
        review::InstallWindowForms();  // the file chooser of OpenDataFile
        site_ = Site({{12, "ＫＰ"}, {13, "車速度"}, {17, "視程計"}});
        site_.record.settings.dataDir = dir_.path();
        Publish(site_);
    }
    void TearDown() override {
        Reset();
        DerivedFixture::TearDown();
    }
    static void Reset() {
        store::ResetDataStores();
        review::ResetDataLoad();
        settings::SetSystemSettings(settings::SystemSettings{});
    }

    // A recording of n seconds: speed in km/h at channel 13, the visibility meter at 17, ch0 123.
    std::string Recording(const std::string& name, int n, double speed = 28.8) const {
        std::string text;
        for (int i = 0; i < n; ++i) {
            std::string fields = "123";
            for (int c = 1; c < 28; ++c) fields += c == 13 ? ",  " + std::to_string(speed) : c == 17 ? ",100" : ",";
            text += Stamp(i) + "," + fields + "\r\n";
        }
        text += "END\r\n";
        testsupport::WriteFileBytes(dir_.File(name), text);
        return dir_.File(name);
    }
    void Marker(const std::string& name, const std::vector<std::pair<std::string, double>>& marks) const {
        std::string text = Sj("視程　OFFSET[mV] = ") + "     -25\r\n";
        for (const auto& [time, kp] : marks) text += time + ", " + std::to_string(kp) + "\r\n";
        testsupport::WriteFileBytes(dir_.File(name), text);
    }
    static double Kp(int record) { return store::GetRecordValue(record, kKp); }

    settings::SiteState site_;
};

TEST_F(DataLoadTest, MarksStretchTheDerivedKpBetweenThem) {
    live::SetKpState({3.0, 0.5, 0.0});
    const std::string path = Recording("090105100000.DAT", 201);
    Marker("090105100000.KP", {{Stamp(0), 10.0}, {Stamp(100), 11.0}});
    ASSERT_EQ(store::LoadDataFile(path, 1), 0);
    review::PostProcessData();
    // The derived KP rose by 0.8 from mark to mark: the factor is 1.0 / 0.8.
    EXPECT_DOUBLE_EQ(Kp(0), 10.0);
    EXPECT_NEAR(Kp(50), 10.0 + 50 * 0.008 * 1.25, 1e-9);
    EXPECT_DOUBLE_EQ(Kp(100), 11.0);
    EXPECT_NEAR(Kp(150), 11.0 + 50 * 0.008 * 1.25, 1e-9);
    EXPECT_NEAR(Kp(200), 12.0, 1e-9);
    // The marker file's offset went into this derivation only.
    EXPECT_EQ(store::GetRecordValue(0, kMeter), 75);
    EXPECT_EQ(store::CurrentKpLandmarks().count, 2);
    // The live KP state is left alone.
    const live::KpState live = live::GetKpState();
    EXPECT_EQ(live.kp, 3.0);
    EXPECT_EQ(live.lastDistance, 0.5);
    EXPECT_EQ(live.visibilityOffset, 0.0);
}

TEST_F(DataLoadTest, CorrectionCases) {
    struct Case {
        const char* name;
        double speed;
        std::vector<std::pair<std::string, double>> marks;
        bool marker;
        std::vector<std::pair<int, double>> want;  // record, KP
    } cases[] = {
        {"no marker file: the derived KP", 28.8, {}, false, {{0, 3.008}, {100, 3.808}}},
        {"a mark no record carries stops the matching", 28.8,
         {{Stamp(0), 10.0}, {"2009/01/05 09:00:00", 10.5}, {Stamp(100), 11.0}}, true,
         {{0, 10.0}, {50, 10.4}, {100, 10.8}}},
        {"equal derived KP at two marks: factor 1", 0.0, {{Stamp(0), 10.0}, {Stamp(100), 11.0}}, true,
         {{0, 10.0}, {50, 10.0}, {100, 11.0}, {150, 11.0}}},
        {"records before the first mark keep their KP", 28.8, {{Stamp(10), 10.0}, {Stamp(110), 11.0}}, true,
         {{5, 3.048}, {10, 10.0}, {60, 10.5}, {110, 11.0}}},
        {"marks falling: the KP runs backwards while deriving", 28.8, {{Stamp(10), 5.0}, {Stamp(110), 4.9}}, true,
         {{5, 2.952}, {10, 5.0}, {60, 4.95}, {110, 4.9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        live::SetKpState({3.0, 0.0, 0.0});
        store::ResetDataStores();
        std::remove(dir_.File("090105100000.KP").c_str());
        const std::string path = Recording("090105100000.DAT", 160, c.speed);
        if (c.marker) Marker("090105100000.kp", c.marks);
        ASSERT_EQ(store::LoadDataFile(path, 1), 0);
        review::PostProcessData();
        for (auto [record, kp] : c.want) EXPECT_NEAR(Kp(record), kp, 1e-9) << record;
        // The site's own direction stays as it was.
        EXPECT_EQ(settings::CurrentSite()->record.settings.kpDirection, 0);
        std::remove(dir_.File("090105100000.kp").c_str());
    }
}

TEST_F(DataLoadTest, WithoutAKpChannelNothingIsCorrected) {
    // Channel 0 is no wind direction here, so the derivation leaves its value alone.
    Publish(Site({{0, "気圧"}, {13, "車速度"}}));
    const std::string path = Recording("090105100000.DAT", 50);
    Marker("090105100000.KP", {{Stamp(0), 10.0}, {Stamp(20), 11.0}});
    ASSERT_EQ(store::LoadDataFile(path, 1), 0);
    review::PostProcessData();
    // The KP role points at channel 0 then, which holds a value of its own.
    for (int r : {0, 10, 20, 30}) EXPECT_EQ(store::GetRecordValue(r, 0), 123) << r;
}

TEST_F(DataLoadTest, OpenDataFileChoosesLoadsAndPostProcesses) {
    const std::string path = Recording("090105100000.DAT", 20);
    int resets = 0;
    review::SetDataLoadHooks({[&] { ++resets; }});
    QStringList filters;
    QString folder;
    bool messageWindowOpen = false;
    std::string answer = path;
    ui_.modalHandler = [&](QDialog& d) {
        auto* chooser = dynamic_cast<QFileDialog*>(&d);
        if (!chooser) return int(QDialog::Rejected);
        filters = chooser->nameFilters();
        folder = chooser->directory().absolutePath();
        messageWindowOpen = common::g_disp_is_open();
        if (answer.empty()) return int(QDialog::Rejected);
        chooser->selectFile(QString::fromStdString(answer));
        return int(QDialog::Accepted);
    };
    ASSERT_EQ(review::OpenDataFile(), 0);
    EXPECT_EQ(filters, QStringList{QStringLiteral("データファイル (*.DAT *.dat)")});
    EXPECT_EQ(folder.toStdString(), dir_.path());
    EXPECT_FALSE(messageWindowOpen);
    EXPECT_FALSE(common::g_disp_is_open());
    EXPECT_EQ(store::CurrentDataFilePath(), path);
    EXPECT_EQ(resets, 1);
    EXPECT_NEAR(Kp(19), 20 * 0.008, 1e-9);  // post-processed

    // Cancel: nothing happens, no message.
    answer.clear();
    EXPECT_EQ(review::OpenDataFile(), -1);
    EXPECT_EQ(store::CurrentDataFilePath(), path);
    EXPECT_TRUE(ui_.Messages().empty());

    // A file that fails the load.
    testsupport::WriteFileBytes(dir_.File("bad.DAT"), Stamp(0) + ",1\r\n");
    answer = dir_.File("bad.DAT");
    EXPECT_EQ(review::OpenDataFile(), -1);
    EXPECT_EQ(ui_.Messages(), (std::vector<std::string>{"データファイル読み取り　エラー"}));
    EXPECT_FALSE(common::g_disp_is_open());
    EXPECT_EQ(resets, 1);
    ui_.ClearMessages();
}

// A progress window that records what it was told and cancels on request.
class FakeProgress : public store::LoadProgress {
public:
    void Open(const std::string& title) override {
        titles.push_back(title);
        CheckThread();
    }
    void SetPercent(int percent) override {
        percents.push_back(percent);
        CheckThread();
        if (duringLoad) duringLoad();
    }
    bool Cancelled() override { return cancel; }
    void Close() override {
        ++closes;
        CheckThread();
        eventsRanBeforeClose = timerFired;
    }
    void CheckThread() {
        if (std::this_thread::get_id() != ui) offUiThread = true;
        if (!store::DataLoadRunning()) notRunning = true;
    }

    std::thread::id ui = std::this_thread::get_id();
    std::vector<std::string> titles;
    std::vector<int> percents;
    int closes = 0;
    bool cancel = false, offUiThread = false, notRunning = false;
    bool timerFired = false, eventsRanBeforeClose = false;
    std::function<void()> duringLoad;
};

TEST_F(DataLoadTest, ALargeLoadRunsOffTheWindowThreadWithProgress) {
    const std::string big = Recording("090105100000.DAT", 100000);
    FakeProgress progress;
    store::SetLoadProgress(&progress);
    int nested = 0;
    progress.duringLoad = [&] { nested += store::LoadDataFile(big, 1) == -1 ? 1 : 100; };
    QTimer::singleShot(0, [&] { progress.timerFired = true; });
    ASSERT_EQ(store::LoadDataFile(big, 1), 0);
    EXPECT_EQ(store::RecordCount(), 100000);
    EXPECT_EQ(progress.titles, (std::vector<std::string>{"ファイル読み取り中"}));
    EXPECT_EQ(progress.closes, 1);
    EXPECT_FALSE(progress.offUiThread);
    EXPECT_FALSE(progress.notRunning);
    // The window kept handling its events while the file was read.
    EXPECT_TRUE(progress.eventsRanBeforeClose);
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    // A second load asked for meanwhile is refused at once.
    EXPECT_EQ(nested, static_cast<int>(progress.percents.size()));
    EXPECT_FALSE(store::DataLoadRunning());
}

TEST_F(DataLoadTest, CancelKeepsThePreviousTable) {
    const std::string small = Recording("090105100000.DAT", 20);
    const std::string big = Recording("090105110000.DAT", 100000);
    ASSERT_EQ(store::LoadDataFile(small, 1), 0);
    store::SetMonthLineCount(24);
    FakeProgress progress;
    progress.cancel = true;
    store::SetLoadProgress(&progress);
    EXPECT_EQ(store::LoadDataFile(big, 1), -1);
    EXPECT_TRUE(store::LastLoadCancelled());
    EXPECT_EQ(store::CurrentDataFilePath(), small);
    EXPECT_EQ(store::RecordCount(), 20);
    EXPECT_EQ(store::MonthLineCount(), 24);
    EXPECT_EQ(progress.closes, 1);

    // Through the command: no error message for a Cancel.
    ui_.modalHandler = [&](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(QString::fromStdString(big));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(review::OpenDataFile(), -1);
    EXPECT_EQ(store::CurrentDataFilePath(), small);
    EXPECT_FALSE(common::g_disp_is_open());
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(DataLoadTest, FinishingTheStartUpLoadReadsTheNextMonthInMonthModeTwo) {
    auto month = [&](const std::string& name, int yy, int mm, int hours) {
        std::string text;
        for (int h = 1; h <= hours; ++h) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "20%02d/%02d/01 %02d:00:00", yy, mm, h);
            text += std::string(stamp) + ",  1,  2\r\n";
        }
        testsupport::WriteFileBytes(dir_.File(name), text + "END\r\n");
        return dir_.File(name);
    };
    const std::string current = month("0912.DAT", 9, 12, 24);
    month("1001.DAT", 10, 1, 5);
    // The weather marks of the month are read beside it.
    testsupport::WriteFileBytes(dir_.File("0912.WEA"), std::string(store::kWeatherMarkHeader) + "\r\n05 3\r\n");
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        settings::SystemSettings s;
        s.monthMode = static_cast<std::int16_t>(mode);
        settings::SetSystemSettings(s);
        store::ResetMonthTable();
        ASSERT_EQ(store::LoadMonthDataFile(current, 1), 0);
        store::ResetWeatherMarks();
        review::FinishDataLoad(1);
        EXPECT_EQ(store::WeatherMarks()[4], 3);
        EXPECT_EQ(store::SelectedMonthSlot(), mode == 2 ? 1 : 0);
        EXPECT_EQ(store::MonthLineCount(), mode == 2 ? 29 : 24);
        store::SelectNextMonthSlot();
        EXPECT_EQ(store::GetHourFlag(0, 4), mode == 2 ? store::kHourPresent : store::kHourAbsent);
        EXPECT_EQ(common::CheckMonthDataLoaded(), 0);
    }
}

}  // namespace
