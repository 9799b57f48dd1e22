// The per-second recording over scripted lines: which line goes to which file at each save
// interval, the line limit, the KP marker file's bytes, the names of a start, the gap filling,
// the ends of a recording and what they ask of the camera, and "visoff.dat".

#include <cstdlib>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comm/link.h"
#include "platform/binimage.h"
#include "settings/syssettings.h"
#include "tests/recording/recordingtest.h"

namespace {

using recordingtest::Line;
using recordingtest::Stamp;

class RecordingTest : public recordingtest::RecordingFixture {};

// --- which lines are written -------------------------------------------------------------------

struct IntervalCase {
    const char* name;
    int index;                          // SiteSettings.saveInterval
    std::vector<long long> offered;     // seconds after 10:00:00
    std::vector<long long> toRecording; // the recording data file's lines
    std::vector<long long> toDaily;     // the daily file's lines (261219.DAT)
};

std::vector<long long> Range(long long from, long long to) {
    std::vector<long long> v;
    for (long long s = from; s < to; ++s) v.push_back(s);
    return v;
}

std::vector<long long> Without(std::vector<long long> v, std::initializer_list<long long> lost) {
    for (long long s : lost) std::erase(v, s);
    return v;
}

TEST_F(RecordingTest, EachIntervalWritesItsLines) {
    const IntervalCase cases[] = {
        {"1 s", 1, Range(0, 6), Range(0, 6), {}},
        {"2 s", 2, Range(0, 7), {0, 2, 4, 6}, {}},
        {"5 s", 3, Range(0, 12), {0, 5, 10}, {}},
        // From 10 s on the lines go to the daily file only.
        {"10 s", 4, Range(0, 31), {}, {0, 10, 20, 30}},
        {"15 s", 5, Range(0, 61), {}, {0, 15, 30, 45, 60}},
        // Seconds 00 and 01 of minute 1 lost: 01:02 stands in for them.
        {"60 s", 8, Without(Range(0, 180), {60, 61}), {}, {0, 62, 120}},
        // Minute 2's second 00 lost: 02:01 is written; minute 4 lost its seconds 00 to 02: no line;
        // minute 6 after a gap that began at 05:51 (seconds digit 1): 06:00 is written.
        {"120 s", 9, Without(Without(Range(0, 352), {120, 240, 241, 242}), {}), {}, {0, 121}},
        // The longest interval, half an hour: the last index of the table.
        {"1800 s", 14, Range(0, 3605), {}, {0, 1800, 3600}},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.name);
        recording::ResetRecording();
        recording::SetRecordingCameraHooks(camera_.Hooks());
        for (const char* f : {"261219100000.DAT", "261219100000.KP", "261219.DAT"}) std::remove(DataFile(f).c_str());
        SetInterval(c.index);
        Start();
        for (long long s : c.offered) Offer(Line(Stamp(s)));
        if (c.index == 9) {
            // The gap of minute 5 from 05:51 on, then minute 6.
            for (long long s : Range(360, 365)) Offer(Line(Stamp(s)));
        }
        const recording::RecordingState st = recording::GetRecordingState();
        std::vector<std::string> wantRecording, wantDaily;
        for (long long s : c.toRecording) wantRecording.push_back(Stamp(s));
        for (long long s : c.toDaily) wantDaily.push_back(Stamp(s));
        if (c.index == 9) wantDaily.push_back(Stamp(360));
        EXPECT_EQ(Stamps(st.dataPath), wantRecording);
        EXPECT_EQ(Stamps(DataFile("261219.DAT")), wantDaily);
        recording::StopSecondRecording();
        if (c.toRecording.empty()) {
            EXPECT_EQ(testsupport::ReadFileBytes(st.dataPath), "");  // no gap filling of an empty file
        }
    }
}

TEST_F(RecordingTest, DailyFilesFollowTheLinesDate) {
    SetInterval(5);
    Start();
    // Midnight comes as hour 24 of the day before; the next record is the new day's.
    Offer(Line("2026/12/19 23:59:45"));
    Offer(Line("2026/12/19 24:00:00"));
    Offer(Line("2026/12/20 00:00:15"));
    // A date of other characters names no file: not written, logged.
    Offer(Line("2026/1x/20 00:00:30"));
    EXPECT_EQ(Stamps(DataFile("261219.DAT")),
              (std::vector<std::string>{"2026/12/19 23:59:45", "2026/12/19 24:00:00"}));
    EXPECT_EQ(Stamps(DataFile("261220.DAT")), (std::vector<std::string>{"2026/12/20 00:00:15"}));
    EXPECT_TRUE(Logged("2026/1x/20 00:00:30"));
    EXPECT_TRUE(recording::IsRecording());
    // Lines are appended: the next day's recording adds to the same file.
    recording::StopSecondRecording();
    Start();
    Offer(Line("2026/12/20 00:00:45"));
    EXPECT_EQ(Lines(DataFile("261220.DAT")).size(), 2u);
    EXPECT_EQ(testsupport::ReadFileBytes(DataFile("261220.DAT")).substr(0, 21), "2026/12/20 00:00:15, ");
}

TEST_F(RecordingTest, LineLimitStopsWithAClosingMarkAndOneVideoStop) {
    Start();
    live::UpdateKpState([](live::KpState& k) { k.kp = 3.25; });
    const recording::RecordingState st = recording::GetRecordingState();
    for (long long s = 0; s < recording::kLineLimit; ++s) Offer(Line(Stamp(s)));
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{recording::kMsgLineLimit});
    EXPECT_FALSE(recording::IsRecording());
    EXPECT_EQ(camera_.videoStops.load(), 1);
    const std::vector<std::string> lines = Lines(st.dataPath);
    ASSERT_EQ(lines.size(), 31999u);
    EXPECT_EQ(lines.back().substr(0, 19), Stamp(31998));
    // Header, the mark before the first line, the closing mark at the record that hit the limit.
    const std::vector<std::string> marks = Lines(st.kpPath);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[1], Stamp(0) + ",    3.250");
    EXPECT_EQ(marks[2], Stamp(31999) + ",    3.250");
    // Later records write nothing and stop nothing.
    Offer(Line(Stamp(32000)));
    EXPECT_EQ(Lines(st.dataPath).size(), 31999u);
    recording::StopSecondRecording();
    EXPECT_EQ(camera_.videoStops.load(), 1);
    EXPECT_EQ(Lines(st.kpPath).size(), 3u);
}

// --- the KP marker file ------------------------------------------------------------------------

TEST_F(RecordingTest, KpMarkerFileBytes) {
    settings::SystemSettings sys = settings::GetSystemSettings();
    sys.kpLpMark = 1;
    settings::SetSystemSettings(sys);
    live::UpdateKpState([](live::KpState& k) {
        k.visibilityOffset = -25;
        k.kp = 12.5;
    });
    Start();
    Offer(Line(Stamp(0)));
    recording::WriteKpLine(-3.4);
    recording::StopSecondRecording();
    const std::string kp = recording::GetRecordingState().kpPath;
    const std::string bytes = testsupport::ReadFileBytes(kp);
    const std::string label = platform::Utf8ToCp932("視程　OFFSET[mV] = ");
    ASSERT_EQ(label.size(), 19u);
    EXPECT_EQ(bytes, label + "     -25,LP\r\n" + Stamp(0) + ",   12.500\r\n" + Stamp(0) + ",   -3.400\r\n" + Stamp(0) +
                         ",   12.500\r\n");
    // The outside reader agrees on the code page.
    const std::string out = dir_.File("kp.txt");
    ASSERT_EQ(std::system(("iconv -f CP932 -t UTF-8 '" + kp + "' > '" + out + "'").c_str()), 0);
    const std::string utf8 = testsupport::ReadFileBytes(out);
    EXPECT_EQ(utf8.substr(0, utf8.find("\r\n")), "視程　OFFSET[mV] =      -25,LP");

    // Without the marker, line 1 ends after the number.
    EXPECT_EQ(recording::KpHeaderLine(7.6, false), label + "       8\r\n");
}

TEST_F(RecordingTest, MarksWithoutARecordingWriteNothing) {
    recording::WriteKpLine(1.0);
    recording::StopSecondRecording();
    EXPECT_FALSE(recording::IsRecording());
    EXPECT_EQ(camera_.videoStops.load(), 0);
}

// --- names of a start --------------------------------------------------------------------------

TEST_F(RecordingTest, AStartNeverTouchesAnEarlierRecording) {
    // A leftover video of 10:00:00 and a whole recording of 10:00:01.
    testsupport::WriteFileBytes(DataFile("261219100000.wmv"), "video");
    testsupport::WriteFileBytes(DataFile("261219100001.DAT"), "old\r\n");
    testsupport::WriteFileBytes(DataFile("261219100001.kp"), "old\r\n");
    Start();
    const recording::RecordingState st = recording::GetRecordingState();
    EXPECT_EQ(st.dataPath, DataFile("261219100002.DAT"));
    EXPECT_EQ(st.kpPath, DataFile("261219100002.KP"));
    EXPECT_EQ(st.videoPath, DataFile("261219100002.wmv"));
    EXPECT_EQ(testsupport::ReadFileBytes(DataFile("261219100000.wmv")), "video");
    EXPECT_EQ(testsupport::ReadFileBytes(DataFile("261219100001.DAT")), "old\r\n");
    // A second start in the same second after a stop takes the next name again.
    recording::StopSecondRecording();
    Start();
    EXPECT_EQ(recording::GetRecordingState().dataPath, DataFile("261219100003.DAT"));
    // A start while recording stops instead.
    EXPECT_EQ(recording::StartSecondRecording(), recording::StartResult::Stopped);
    EXPECT_FALSE(recording::IsRecording());
}

TEST_F(RecordingTest, RefusedStarts) {
    for (int index : {0, 15}) {
        SetInterval(index);
        EXPECT_EQ(recording::StartSecondRecording(), recording::StartResult::Failed);
        EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{recording::kMsgBadSaveInterval});
    }
    SetInterval(1);
    ::rmdir(dir_.File("data").c_str());
    EXPECT_EQ(recording::StartSecondRecording(), recording::StartResult::Failed);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{recording::kMsgRecordingOpen});
    EXPECT_FALSE(recording::IsRecording());
}

// --- the camera --------------------------------------------------------------------------------

TEST_F(RecordingTest, TheFirstLineStartsTheVideo) {
    ASSERT_EQ(recording::StartSecondRecording(), recording::StartResult::Started);
    // The camera builds its recording graph: nothing is written until it answered.
    Offer(Line(Stamp(0)));
    camera_.marker = recording::kEdModeRecordFreeze;
    recording::SecondRecordingVideoSettled();
    Offer(Line(Stamp(1)));
    Offer(Line(Stamp(2)));
    EXPECT_EQ(camera_.recordPlays.load(), 1);
    const recording::RecordingState st = recording::GetRecordingState();
    EXPECT_EQ(Stamps(st.dataPath), (std::vector<std::string>{Stamp(1), Stamp(2)}));
    EXPECT_EQ(Stamps(st.kpPath)[1], Stamp(1));
}

TEST_F(RecordingTest, LinesAreWrittenWithoutAVideo) {
    Start();  // marker 0: no camera, or its graph failed and it said so
    Offer(Line(Stamp(0)));
    Offer(Line(Stamp(1)));
    EXPECT_EQ(Lines(recording::GetRecordingState().dataPath).size(), 2u);
    EXPECT_EQ(camera_.recordPlays.load(), 0);
}

TEST_F(RecordingTest, EveryEndOfTheDataEndsTheVideo) {
    // A marker file that cannot be opened ends the recording without gap filling.
    Start();
    Offer(Line(Stamp(0)));
    Offer(Line(Stamp(2)));
    recording::RecordingState st = recording::GetRecordingState();
    ASSERT_EQ(std::remove(st.kpPath.c_str()), 0);
    ::mkdir(st.kpPath.c_str(), 0755);
    recording::WriteKpLine(1.0);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{recording::kMsgKpOpen});
    EXPECT_FALSE(recording::IsRecording());
    EXPECT_EQ(camera_.videoStops.load(), 1);
    EXPECT_EQ(Lines(st.dataPath).size(), 2u);

    // A daily file that cannot be opened.
    SetInterval(5);
    common::SetCurrentTime({2026, 12, 19, 11, 0, 0});
    Start();
    ::mkdir(DataFile("261219.DAT").c_str(), 0755);
    Offer(Line(Stamp(15)));
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{recording::kMsgRecordingOpen});
    EXPECT_FALSE(recording::IsRecording());
    EXPECT_EQ(camera_.videoStops.load(), 2);

    // The stop-saving command has stopped the video itself.
    SetInterval(1);
    Start();
    recording::StopSecondRecording(recording::StopVideo::AlreadyStopped);
    EXPECT_EQ(camera_.videoStops.load(), 2);
    // The disconnect's stop ends it.
    Start();
    recording::StopSecondRecording();
    EXPECT_EQ(camera_.videoStops.load(), 3);
}

// --- gap filling -------------------------------------------------------------------------------

struct GapCase {
    const char* name;
    std::vector<std::string> in;
    std::vector<std::string> out;  // empty: the file stays as it was
};

std::string At(const char* hms, const char* day = "2026/12/19") { return std::string(day) + " " + hms; }

TEST_F(RecordingTest, GapFilling) {
    const GapCase cases[] = {
        {"a gap after the second line",
         {At("10:00:00") + ",a", At("10:00:01") + ",b", At("10:00:04") + ",c"},
         {At("10:00:00") + ",a", At("10:00:01") + ",b", At("10:00:02") + ",b", At("10:00:03") + ",b",
          At("10:00:04") + ",c"}},
        {"every other second, from the first line on",
         {At("10:00:00") + ",a", At("10:00:02") + ",b", At("10:00:04") + ",c"},
         {At("10:00:00") + ",a", At("10:00:01") + ",a", At("10:00:02") + ",b", At("10:00:03") + ",b",
          At("10:00:04") + ",c"}},
        {"a repeated second, then a gap",
         {At("10:00:00") + ",a", At("10:00:01") + ",b", At("10:00:01") + ",c", At("10:00:03") + ",d"},
         {At("10:00:00") + ",a", At("10:00:01") + ",b", At("10:00:01") + ",c", At("10:00:02") + ",c",
          At("10:00:03") + ",d"}},
        {"an earlier line is copied",
         {At("10:00:00") + ",a", At("10:00:02") + ",b", At("10:00:01") + ",c", At("10:00:03") + ",d"},
         {At("10:00:00") + ",a", At("10:00:01") + ",a", At("10:00:02") + ",b", At("10:00:01") + ",c",
          At("10:00:03") + ",d"}},
        {"midnight as hour 24",
         {At("23:59:58") + ",a", At("24:00:01") + ",b", At("00:00:03", "2026/12/20") + ",c"},
         {At("23:59:58") + ",a", At("23:59:59") + ",a", At("24:00:00") + ",a", At("24:00:01") + ",b",
          At("00:00:02", "2026/12/20") + ",b", At("00:00:03", "2026/12/20") + ",c"}},
        {"no gap", {At("10:00:00") + ",a", At("10:00:01") + ",b"}, {}},
        {"one line", {At("10:00:00") + ",a"}, {}},
        {"line 2 has no time", {At("10:00:00") + ",a", "2026/12/19 1x:00:02,b", At("10:00:05") + ",c"}, {}},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> got = recording::FillSecondGapsText(platform::JoinTextLines(c.in));
        if (c.out.empty()) {
            if (got) {
                EXPECT_EQ(*got, platform::JoinTextLines(c.in));
            }
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(platform::SplitTextLines(*got), c.out);
        }
    }
}

TEST_F(RecordingTest, GapFillingOfALineWithAWrongDateStopsAtTheLimit) {
    const std::vector<std::string> in = {At("10:00:00") + ",a", At("10:00:01") + ",b",
                                         At("10:00:00", "2099/12/19") + ",c", At("10:00:02") + ",d"};
    int added = 0;
    const std::optional<std::string> got = recording::FillSecondGapsText(platform::JoinTextLines(in), &added);
    ASSERT_TRUE(got);
    const std::vector<std::string> out = platform::SplitTextLines(*got);
    // 32,000 gap lines at most, and every line of the file is still there.
    EXPECT_EQ(added, recording::kLineLimit);
    EXPECT_EQ(out.size(), in.size() + static_cast<std::size_t>(recording::kLineLimit));
    EXPECT_EQ(out[out.size() - 2], in[2]);
    EXPECT_EQ(out.back(), in[3]);
}

TEST_F(RecordingTest, GapFillingReplacesTheFileWhole) {
    const std::string path = DataFile("a.DAT");
    const std::string before = platform::JoinTextLines({At("10:00:00") + ",a", At("10:00:03") + ",b"});
    testsupport::WriteFileBytes(path, before);
    // The new contents cannot be written: the file stays as it was, and nothing is left beside it.
    platform::SetFileStepHook([](platform::FileStep step, const std::string&) {
        return step == platform::FileStep::Write ? ENOSPC : 0;
    });
    EXPECT_EQ(recording::FillSecondGaps(path), -1);
    platform::SetFileStepHook({});
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    EXPECT_EQ(DataFolderNames(), std::vector<std::string>{"a.DAT"});
    int added = 0;
    EXPECT_EQ(recording::FillSecondGaps(path, &added), 0);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Lines(path).size(), 4u);
    EXPECT_EQ(DataFolderNames(), std::vector<std::string>{"a.DAT"});
}

TEST_F(RecordingTest, TheGapFillFollowsNoLeftTemporaryAndAStartRemovesThem) {
    // What an older version's gap fill left when it was killed, and a planted link in its place.
    const std::string other = dir_.File("other.txt");
    testsupport::WriteFileBytes(other, "keep");
    testsupport::WriteFileBytes(DataFile("261218090000.DAT.tmp"), "half a fill");
    Start();
    EXPECT_FALSE(platform::FindFileNoCase(dir_.File("data"), "261218090000.DAT.tmp"));
    EXPECT_TRUE(Logged("261218090000.DAT.tmp"));
    const recording::RecordingState st = recording::GetRecordingState();
    ASSERT_EQ(::symlink(other.c_str(), (st.dataPath + ".tmp").c_str()), 0);
    for (long long s : {0, 1, 3}) Offer(Line(Stamp(s)));
    recording::StopSecondRecording();
    EXPECT_EQ(Stamps(st.dataPath), (std::vector<std::string>{Stamp(0), Stamp(1), Stamp(2), Stamp(3)}));
    EXPECT_EQ(testsupport::ReadFileBytes(other), "keep");
}

// Writes past limit bytes of any file fail for the scope's life, as on a disk that is full:
// the write that crosses the limit writes up to it (a short write), the next one fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(RecordingTest, AFullDiskEndsTheRecordingAtItsLastWholeLineAndSaysSo) {
    Start();
    const recording::RecordingState st = recording::GetRecordingState();
    {
        const FileSizeLimit full(4096);
        for (long long s = 0; s < 200 && recording::IsRecording(); ++s) Offer(Line(Stamp(s)));
    }
    EXPECT_FALSE(recording::IsRecording());
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{recording::kMsgRecordingWrite});
    EXPECT_EQ(camera_.videoStops.load(), 1);
    // Every line on disk is whole, one a second; the line that did not fit is not there at all.
    const std::string bytes = testsupport::ReadFileBytes(st.dataPath);
    ASSERT_FALSE(bytes.empty());
    EXPECT_LE(bytes.size(), 4096u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const std::vector<std::string> lines = Lines(st.dataPath);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], Line(Stamp(static_cast<long long>(i))));
    EXPECT_GT(lines.size(), 50u);
    // The marker file got its closing mark once there was room again.
    EXPECT_EQ(Lines(st.kpPath).size(), 3u);
}

TEST_F(RecordingTest, AGapFillThatCannotBeWrittenIsShownAndLeavesTheFile) {
    Start();
    const recording::RecordingState st = recording::GetRecordingState();
    // One line every other second: the filled file would be twice as long as the disk allows.
    for (long long s = 0; s < 160; s += 2) Offer(Line(Stamp(s)));
    const std::string before = testsupport::ReadFileBytes(st.dataPath);
    {
        const FileSizeLimit full(static_cast<rlim_t>(before.size() + 200));
        recording::StopSecondRecording();
    }
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{recording::kMsgGapFill});
    EXPECT_EQ(testsupport::ReadFileBytes(st.dataPath), before);
    EXPECT_EQ(DataFolderNames(), (std::vector<std::string>{"261219100000.DAT", "261219100000.KP"}));
}

TEST_F(RecordingTest, TheStopFillsTheRecordingsGaps) {
    SetInterval(2);
    Start();
    for (long long s = 0; s <= 6; ++s) Offer(Line(Stamp(s), static_cast<int>(s)));
    recording::StopSecondRecording();
    const std::vector<std::string> lines = Lines(recording::GetRecordingState().dataPath);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], Line(Stamp(1), 0));  // the values of 10:00:00
    EXPECT_EQ(lines[6], Line(Stamp(6), 6));
}

// --- KP proposal, visibility offset, connect ----------------------------------------------------

TEST_F(RecordingTest, KpProposal) {
    struct Case {
        double kp;
        int direction;
        double proposal;
    } const cases[] = {
        {12.7, 0, 13}, {12.7, 1, 12}, {-3.4, 1, -4}, {-3.4, 0, -3}, {0.0, 0, 1}, {0.0, 1, 0}, {-0.5, 0, 0}, {-0.5, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recording::ProposeKp(c.kp, c.direction), c.proposal) << c.kp << " direction " << c.direction;
}

TEST_F(RecordingTest, VisibilityOffsetFile) {
    const std::string file = dir_.File(recording::kVisibilityOffsetFile);
    EXPECT_EQ(recording::ReadVisibilityOffset(), 0.0);  // missing
    testsupport::WriteFileBytes(file, std::string("\0\0\0\0", 4));
    EXPECT_EQ(recording::ReadVisibilityOffset(), 0.0);  // short
    ASSERT_EQ(recording::WriteVisibilityOffset(-12.25), 0);
    // Eight bytes, little-endian: -12.25 is 0xC028800000000000.
    EXPECT_EQ(testsupport::ReadFileBytes(file), std::string("\0\0\0\0\0\x80\x28\xC0", 8));

    comm::Link().fanOn = 1;
    recording::InitSecondRecording();
    EXPECT_EQ(live::GetKpState().visibilityOffset, -12.25);
    EXPECT_EQ(comm::Link().fanOn.load(), 0);
    EXPECT_FALSE(recording::IsRecording());

    // A number the offset dialog would refuse is no offset: 0, and the log says why.
    for (double bad : {1e19, 1000.5, -1001.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        platform::BinWriter w(8);
        w.PutF64(0, bad);
        testsupport::WriteFileBytes(file, w.ImageString());
        EXPECT_EQ(recording::ReadVisibilityOffset(), 0.0);
    }
    EXPECT_TRUE(Logged(recording::kVisibilityOffsetFile));
}

TEST_F(RecordingTest, AMarkLineIsNeverCut) {
    // Whatever KP reaches the writer, the line keeps its line end, so the next mark never joins it.
    for (double kp : {1e55, -1e300, 12.5}) {
        SCOPED_TRACE(kp);
        const std::string line = recording::KpMarkLine("2026/12/19 10:00:00", kp);
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        EXPECT_EQ(line.find('\n'), line.size() - 1);
    }
    EXPECT_EQ(recording::KpMarkLine("2026/12/19 10:00:00", 12.5), "2026/12/19 10:00:00,   12.500\r\n");
}

}  // namespace
