#pragma once
// The fixture of the per-second recording tests: a program directory with a data folder, a
// site whose save interval the test chooses, the frame's clock at a fixed second, and a camera
// that counts what the writer asks of it.

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/datetime.h"
#include "live/derived.h"
#include "platform/files.h"
#include "recording/recording.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/liverecord.h"
#include "tests/comm/commtest.h"

namespace recordingtest {

// "2026/12/19 10:00:00" plus seconds, on a calendar without time zones.
inline std::string Stamp(long long seconds, int year = 2026, int month = 12, int day = 19, int hour = 10) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    const time_t at = timegm(&t) + static_cast<time_t>(seconds);
    std::tm out{};
    gmtime_r(&at, &out);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &out);
    return buf;
}

// A record line of a stamp (the writer only reads the stamp).
inline std::string Line(const std::string& stamp, int value = 0) {
    return stamp + ", " + std::to_string(value) + ",  12.3,  4.5";
}

struct FakeCamera {
    std::atomic<int> marker{0};
    std::atomic<int> recordPlays{0};
    std::atomic<int> videoStops{0};
    recording::RecordingCameraHooks Hooks() {
        recording::RecordingCameraHooks h;
        h.playMarker = [this] { return marker.load(); };
        h.setPlayState = [this](int mode) {
            if (mode == recording::kEdModeRecord) ++recordPlays;
            marker = mode;
        };
        h.stopCameraRecording = [this] { ++videoStops; };
        return h;
    }
};

class RecordingFixture : public commtest::CommFixture {
protected:
    RecordingFixture() : CommFixture(1.0) {}

    void SetUp() override {
        CommFixture::SetUp();
        ::mkdir(dir_.File("data").c_str(), 0755);
        SetInterval(1);
        common::SetCurrentTime({2026, 12, 19, 10, 0, 0});
        recording::SetRecordingCameraHooks(camera_.Hooks());
    }

    static void SetInterval(int index) {
        settings::SiteRecord rec = settings::DefaultSiteRecord();
        rec.settings.saveInterval = static_cast<std::int16_t>(index);
        rec.settings.dataDir = "data";
        settings::PublishSite(rec, settings::BuildElementRoles(rec));
    }

    // A start whose camera answered at once.
    void Start() {
        ASSERT_EQ(recording::StartSecondRecording(), recording::StartResult::Started);
        recording::SecondRecordingVideoSettled();
    }

    // The record arrives as ApplyRecord hands it on: its time text first, then the line.
    static void Offer(const std::string& line) {
        store::SetRecordTimeText(line);
        recording::WriteSecondLine(line + "\n");
    }

    std::string DataFile(const std::string& name) const { return dir_.File("data/" + name); }
    static std::vector<std::string> Lines(const std::string& path) {
        std::vector<std::string> lines;
        platform::ReadTextLines(path, lines);
        return lines;
    }
    // The stamps (first 19 characters) of a file's lines.
    static std::vector<std::string> Stamps(const std::string& path) {
        std::vector<std::string> out;
        for (const std::string& l : Lines(path)) out.push_back(l.substr(0, 19));
        return out;
    }

    // The names in the data folder, sorted.
    std::vector<std::string> DataFolderNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.File("data"))) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    FakeCamera camera_;
};

}  // namespace recordingtest
