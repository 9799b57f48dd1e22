// The recording's one lock: a worker offers lines at about 1 kHz while the user-interface
// thread starts, marks and stops recordings in a loop. Every file ends up of whole lines only.
// Built without widgets, so the ThreadSanitizer build runs it.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

#include "tests/recording/recordingtest.h"

namespace {

using recordingtest::Line;
using recordingtest::Stamp;

bool Digits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "yyyy/mm/dd hh:mm:ss" and the rest of a whole line: the worker's record, or a KP mark.
bool IsStamp(std::string_view l) {
    return l.size() >= 19 && Digits(l.substr(0, 4)) && l[4] == '/' && Digits(l.substr(5, 2)) && l[7] == '/' &&
           Digits(l.substr(8, 2)) && l[10] == ' ' && Digits(l.substr(11, 2)) && l[13] == ':' &&
           Digits(l.substr(14, 2)) && l[16] == ':' && Digits(l.substr(17, 2));
}
bool IsRecordLine(std::string_view l) {
    constexpr std::string_view tail = ",  12.3,  4.5";
    return IsStamp(l) && l.substr(19, 2) == ", " && l.ends_with(tail) &&
           Digits(l.substr(21, l.size() - 21 - tail.size()));
}
bool IsMarkLine(std::string_view l) {
    return l.size() == 29 && IsStamp(l) && l.substr(19, 2) == ", " && l[25] == '.' && Digits(l.substr(26, 3)) &&
           Digits(std::string(l.substr(21, 4)).erase(0, std::string(l.substr(21, 4)).find_first_not_of(" -")));
}

class RecordingThreadsTest : public recordingtest::RecordingFixture {};

TEST_F(RecordingThreadsTest, WorkerLinesAndUserCommandsDoNotOverlap) {
    std::atomic<bool> stop{false};
    std::atomic<int> offered{0};
    std::thread worker([&] {
        for (long long s = 0; !stop.load(); ++s) {
            Offer(Line(Stamp(s), static_cast<int>(s % 1000)));
            live::UpdateKpState([](live::KpState& k) { k.kp += 0.001; });
            ++offered;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 0; i < 150; ++i) {
        if (i % 3 == 0) camera_.marker = recording::kEdModeRecordFreeze;
        ASSERT_EQ(recording::StartSecondRecording(), recording::StartResult::Started);
        recording::SecondRecordingVideoSettled();
        const double kp = i;
        live::UpdateKpState([kp](live::KpState& k) { k.kp = kp; });
        recording::WriteKpLine(kp);
        // At least one line of the worker falls into every recording.
        for (const int seen = offered.load(); offered.load() == seen;) std::this_thread::yield();
        (void)recording::GetRecordingState();
        if (i % 2 == 0)
            recording::StopSecondRecording();
        else
            EXPECT_EQ(recording::StartSecondRecording(), recording::StartResult::Stopped);
    }
    stop = true;
    worker.join();
    bridge_.RunPosted();
    EXPECT_FALSE(recording::IsRecording());

    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.File("data"))) {
        const std::string path = e.path().string();
        const std::vector<std::string> lines = Lines(path);
        ++files;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (path.ends_with(".KP") && i == 0) continue;  // the header
            EXPECT_TRUE(path.ends_with(".KP") ? IsMarkLine(lines[i]) : IsRecordLine(lines[i])) << path << ": " << lines[i];
        }
    }
    EXPECT_EQ(files, 2 * 150);
    EXPECT_GE(offered.load(), 150);
}

}  // namespace
