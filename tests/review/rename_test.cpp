// Renaming a data file with its ".KP" and ".wmv" companions: the order of the three renames,
// the message of the step that failed, companions of either case, refused names and targets,
// and the running recording's files.

#include <string>
#include <vector>

#include "common/datetime.h"
#include "recording/recording.h"
#include "review/rename.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/datafile.h"
#include "store/recordtable.h"
#include "tests/review/renametest.h"
#include "tests/support/records.h"

namespace {

using Names = std::vector<std::string>;

class RenameTest : public renametest::RenameFixture {};

TEST_F(RenameTest, Table) {
    struct Case {
        const char* name;
        Names files;
        const char* chosen;
        const char* newBase;
        int result;
        const char* message;  // "" when none
        Names after;
    } const cases[] = {
        {"a recording set", {"261219100000.DAT", "261219100000.KP", "261219100000.wmv"}, "261219100000.DAT",
         "国道8号", 0, "", {"国道8号.DAT", "国道8号.KP", "国道8号.wmv"}},
        {"a month file: no marker file, the video not tried", {"2612.DAT", "2612.wmv"}, "2612.DAT", "dec", 2,
         "ファイル名の変更ができません。:dec.KP", {"2612.wmv", "dec.DAT"}},
        {"a missing video", {"a.DAT", "a.KP"}, "a.DAT", "b", 3, "ファイル名の変更ができません。:b.wmv",
         {"b.DAT", "b.KP"}},
        {"companions in the other case keep their spelling", {"a.dat", "a.kp", "a.WMV"}, "a.dat", "b", 0, "",
         {"b.WMV", "b.dat", "b.kp"}},
        {"an existing target", {"a.DAT", "a.KP", "b.DAT"}, "a.DAT", "b", 1, "ファイル名の変更ができません。:b.DAT",
         {"a.DAT", "a.KP", "b.DAT"}},
        {"a target that differs in case only", {"a.DAT", "a.KP", "B.kp"}, "a.DAT", "b", 2,
         "ファイル名の変更ができません。:b.KP", {"B.kp", "a.KP", "b.DAT"}},
        {"an empty name", {"a.DAT"}, "a.DAT", "", 1, "ファイル名の変更ができません。:.DAT", {"a.DAT"}},
        {"a dot", {"a.DAT"}, "a.DAT", ".", 1, "ファイル名の変更ができません。:..DAT", {"a.DAT"}},
        {"two dots", {"a.DAT"}, "a.DAT", "..", 1, "ファイル名の変更ができません。:...DAT", {"a.DAT"}},
        {"a folder in the name", {"a.DAT"}, "a.DAT", "../b", 1, "ファイル名の変更ができません。:../b.DAT", {"a.DAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& n : Files()) std::remove(Path(n).c_str());
        for (const std::string& f : c.files) testsupport::WriteFileBytes(Path(f), f);
        EXPECT_EQ(review::RenameDataFileSet(Path(c.chosen), c.newBase), c.result);
        EXPECT_EQ(ui_.TakeMessages(), std::string(c.message).empty() ? Names{} : Names{c.message});
        EXPECT_EQ(Files(), c.after);
    }
}

TEST_F(RenameTest, TheRunningRecordingIsRefused) {
    settings::SiteRecord rec = settings::DefaultSiteRecord();
    rec.settings.saveInterval = 1;
    rec.settings.dataDir = "data";
    settings::PublishSite(rec, settings::BuildElementRoles(rec));
    common::SetCurrentTime({2026, 12, 19, 10, 0, 0});
    ASSERT_EQ(recording::StartSecondRecording(), recording::StartResult::Started);
    const Names before = Files();
    EXPECT_EQ(review::RenameDataFileSet(Path("261219100000.DAT"), "b"), 1);
    EXPECT_EQ(ui_.TakeMessages(), Names{"ファイル名の変更ができません。:b.DAT"});
    EXPECT_EQ(Files(), before);
    recording::StopSecondRecording();
    EXPECT_EQ(review::RenameDataFileSet(Path("261219100000.DAT"), "b"), 3);  // no video without a camera
    EXPECT_EQ(ui_.TakeMessages(), Names{"ファイル名の変更ができません。:b.wmv"});
}

TEST_F(RenameTest, TheLoadedFileKeepsItsPathAndRecords) {
    std::string text;
    for (int s = 0; s < 3; ++s) text += testsupport::Record28("2026/12/19 10:00:0" + std::to_string(s)) + "\r\n";
    testsupport::WriteFileBytes(Path("a.DAT"), text);
    Make({"a.KP", "a.wmv"});
    ASSERT_EQ(store::LoadDataFile(Path("a.DAT"), 1), 0);
    ASSERT_EQ(store::RecordCount(), 3);
    EXPECT_EQ(review::RenameDataFileSet(Path("a.DAT"), "b"), 0);
    EXPECT_EQ(Files(), (Names{"b.DAT", "b.KP", "b.wmv"}));
    EXPECT_EQ(store::CurrentDataFilePath(), Path("a.DAT"));
    EXPECT_EQ(store::RecordCount(), 3);
}

TEST_F(RenameTest, PathParts) {
    const review::DataFileParts p = review::SplitDataFilePath("/d/x.y/261219.DAT");
    EXPECT_EQ(p.folder, "/d/x.y");
    EXPECT_EQ(p.base, "261219");
    EXPECT_EQ(p.extension, ".DAT");
    EXPECT_EQ(review::SplitDataFilePath("/d/noext").extension, "");
}

}  // namespace
