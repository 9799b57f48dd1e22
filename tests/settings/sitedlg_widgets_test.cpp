// The site dialogs driven through their controls, as the user drives them: the site list, the
// site settings dialog, the channel details and the two sheets, each run modally through the
// scripted seam; what they leave is checked in the files' bytes at the format's offsets.

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/binimage.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/ui_qt.h"
#include "settings/CGrpPg.h"
#include "settings/CMonPg.h"
#include "settings/CSiteCDlg.h"
#include "settings/CSiteSDlg.h"
#include "settings/CSigChDlg.h"
#include "settings/security.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "tests/settings/settings_fixture.h"

using namespace settings;

namespace {

constexpr std::size_t kSettingsAt = 4894;
std::size_t ChannelAt(int channel) { return 78 + 172 * (channel - 1); }

class SiteDialogsTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ui_.modalHandler = [this](QDialog& d) { return Dispatch(d); };
        ASSERT_EQ(::mkdir(Path("data").c_str(), 0755), 0);
    }

    // Each kind of window has its handler; a window without one fails the test.
    std::function<int(CSiteCDlg&)> onList;
    std::function<int(CSiteSDlg&)> onSite;
    std::function<int(CSigChDlg&)> onChannel;
    std::function<int(CMonPg&)> onMonitor;
    std::function<int(CGrpPg&)> onGraph;
    std::function<int(CSiteSel&)> onChooser;
    std::function<int(QFileDialog&)> onBrowser;

    int Dispatch(QDialog& d) {
        auto run = [&](auto& handler, auto* dlg, const char* what) {
            if (!handler) {
                ADD_FAILURE() << "unexpected window: " << what;
                return static_cast<int>(QDialog::Rejected);
            }
            return handler(*dlg);
        };
        if (auto* x = qobject_cast<CSiteCDlg*>(&d)) return run(onList, x, "site list");
        if (auto* x = qobject_cast<CSiteSDlg*>(&d)) return run(onSite, x, "site settings");
        if (auto* x = qobject_cast<CSigChDlg*>(&d)) return run(onChannel, x, "channel details");
        if (auto* x = qobject_cast<CMonPg*>(&d)) return run(onMonitor, x, "monitor sheet");
        if (auto* x = qobject_cast<CGrpPg*>(&d)) return run(onGraph, x, "graph sheet");
        if (auto* x = qobject_cast<CSiteSel*>(&d)) return run(onChooser, x, "site chooser");
        if (auto* x = qobject_cast<QFileDialog*>(&d)) return run(onBrowser, x, "folder browser");
        ADD_FAILURE() << "unknown window";
        return static_cast<int>(QDialog::Rejected);
    }

    // A site as the dialog writes it: its output folder "data" exists.
    void MakeSite(int index, const char* utf8Name, const std::string& code,
                  const std::function<void(SiteRecord&)>& edit = {}) {
        Sites().currentSite = static_cast<std::int16_t>(index);
        SiteRecord r = DefaultSiteRecord();
        r.header.name = platform::Cp932Pad(Sj(utf8Name), 20);
        r.settings.siteCode = code;
        r.settings.dataDir = platform::Cp932Pad("data", 120);
        if (edit) edit(r);
        PublishSite(r, ElementRoles{});
        ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);
        Sites().currentSite = 0;
        ASSERT_EQ(WriteSiteList(kSiteListFile), 0);
    }

    static void Click(QWidget& dlg, int id) {
        auto* b = platform::FindControlAs<QAbstractButton>(&dlg, id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    static QLineEdit* Edit(QWidget& dlg, int id) {
        auto* e = platform::FindControlAs<QLineEdit>(&dlg, id);
        EXPECT_NE(e, nullptr) << id;
        return e;
    }
    static QComboBox* Combo(QWidget& dlg, int id) {
        auto* c = platform::FindControlAs<QComboBox>(&dlg, id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    static QListWidget* List(QWidget& dlg, int id) {
        auto* l = platform::FindControlAs<QListWidget>(&dlg, id);
        EXPECT_NE(l, nullptr) << id;
        return l;
    }
    static void SetText(QWidget& dlg, int id, const char* utf8) {
        if (QLineEdit* e = Edit(dlg, id)) e->setText(QString::fromUtf8(utf8));
    }
    static std::string Text(QWidget& dlg, int id) {
        QLineEdit* e = Edit(dlg, id);
        return e ? e->text().toStdString() : std::string("?");
    }
    // As the user picks an item: the list shows it and says it was activated.
    static void Choose(QWidget& dlg, int id, int index) {
        QComboBox* c = Combo(dlg, id);
        if (!c) return;
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // The site list with row selected, then its edit button; the list ends with result.
    void EditSiteThen(int row, int result = QDialog::Rejected) {
        onList = [row, result](CSiteCDlg& d) {
            List(d, 1000)->setCurrentRow(row);
            Shot(d, "site-list");
            Click(d, 3);
            Click(d, result == QDialog::Accepted ? 1 : 2);
            return d.result();
        };
    }
    // Ends a dialog through its OK button: the result says whether it was taken.
    static int Ok(QDialog& d) {
        Click(d, 1);
        return d.result();
    }
    static int Cancel(QDialog& d) {
        Click(d, 2);
        return d.result();
    }
    // Whether two files of the folder hold the same bytes; if not, the first offsets (from 1)
    // that differ with both bytes in octal, as cmp -l lists them.
    ::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
        const std::string x = Bytes(a), y = Bytes(b);
        if (x == y) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        failure << a << " (" << x.size() << " bytes) and " << b << " (" << y.size()
                << " bytes) differ; offset (from 1), octal bytes:\n";
        int listed = 0;
        for (std::size_t i = 0; i < std::min(x.size(), y.size()) && listed < 40; ++i) {
            if (x[i] == y[i]) continue;
            char line[48];
            std::snprintf(line, sizeof line, "%zu %3o %3o\n", i + 1, static_cast<unsigned char>(x[i]),
                          static_cast<unsigned char>(y[i]));
            failure << line;
            ++listed;
        }
        return failure;
    }
    void Keep(const std::string& name, const std::string& copy) { Write(copy, Bytes(name)); }
    // With SORVIK_SHOT_DIR set (a run on a real display), the window is shown and the screen
    // taken into <dir>/<name>.png.
    static void Shot(QWidget& window, const char* name) {
        const char* shots = std::getenv("SORVIK_SHOT_DIR");
        if (!shots) return;
        window.show();
        window.raise();
        window.activateWindow();
        QTest::qWait(800);
        QProcess::execute("import", {"-window", "root", QString::fromUtf8(shots) + "/" + name + ".png"});
    }
};

TEST_F(SiteDialogsTest, AnUnusedEntryOpensOnTheDefaultsAndItsTypedCodeNamesTheNewFile) {
    Sites().currentSite = 2;
    EditSiteThen(3, QDialog::Accepted);
    int attempts = 0;
    onSite = [&](CSiteSDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("観測情報の設定"));
        EXPECT_EQ(Text(d, 1005), "");
        EXPECT_EQ(Text(d, 1006), "");
        EXPECT_EQ(Text(d, 1010), "..\\data");
        EXPECT_EQ(Combo(d, 1012)->currentText(), QStringLiteral(" 無 効"));
        EXPECT_FALSE(Combo(d, 1012)->isEnabled());
        EXPECT_EQ(Combo(d, 1013)->currentText(), QStringLiteral("COM1"));
        EXPECT_EQ(Combo(d, 1014)->currentText(), QStringLiteral(" 9600"));
        EXPECT_TRUE(Edit(d, 1007)->isHidden());
        EXPECT_TRUE(Combo(d, 1008)->isHidden());
        EXPECT_EQ(Combo(d, 1008)->currentText(), QStringLiteral(" オンライン"));
        QListWidget* channels = List(d, 1009);
        EXPECT_EQ(channels->count(), 28);
        EXPECT_EQ(channels->item(0)->text(), QStringLiteral("ch01  風向    "));
        EXPECT_EQ(channels->item(27)->text(), QStringLiteral("ch28          "));
        EXPECT_EQ(channels->currentRow(), 0);
        SetText(d, 1005, "新千歳");
        SetText(d, 1010, "out");
        Shot(d, "site-settings");
        if (Ok(d) == QDialog::Accepted) return d.result();
        ++attempts;  // no code yet
        SetText(d, 1006, " a b");
        ui_.PushOkCancel(true);  // create the missing folder
        return Ok(d);
    };
    OnSiteSettingsCommand();

    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"観測地点コード（ファイル名）が重複または不当です。"});
    EXPECT_EQ(ui_.Questions(), std::vector<std::string>{"ファイル出力先が存在しません。作成しますか ？？  "});
    struct stat st {};
    EXPECT_EQ(::stat(Path("out").c_str(), &st), 0);
    const std::string file = Bytes("AB_site.dat");
    ASSERT_EQ(file.size(), 5406u);
    platform::BinReader r(file);
    EXPECT_EQ(r.CString(0, 21), platform::Cp932Pad(Sj("新千歳"), 20));
    EXPECT_EQ(r.CString(kSettingsAt + 12, 8), "AB");
    EXPECT_EQ(r.CString(kSettingsAt + 130, 121), platform::Cp932Pad("out", 120));
    EXPECT_EQ(r.I16(kSettingsAt + 0), 15);
    EXPECT_EQ(r.CString(kSettingsAt + 4, 6), "COM1");
    platform::BinReader list(Bytes("kessit.dat"));
    EXPECT_EQ(list.CString(4 + 32 * 3, 32), "004." + platform::Cp932Pad(Sj("新千歳"), 20));
    EXPECT_EQ(list.CString(3204 + 8 * 3, 8), "AB");
    // OK of the list selects the edited entry.
    EXPECT_EQ(list.I16(2), 3);
    EXPECT_EQ(Sites().currentSite, 3);
    EXPECT_EQ(CurrentSite()->record.settings.siteCode, "AB");
}

TEST_F(SiteDialogsTest, CopyingASiteAndPressingOkIsRefusedAsADuplicateCode) {
    MakeSite(0, "苫小牧", "TMK", [](SiteRecord& r) { r.channels[4].name = platform::Cp932Pad(Sj("路温"), 8); });
    MakeSite(1, "室蘭", "MRN");
    Keep("MRN_site.dat", "mrn.orig");
    EditSiteThen(1);
    onChooser = [](CSiteSel& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("観測地点の選択"));
        EXPECT_EQ(List(d, 1000)->currentRow(), 1);
        List(d, 1000)->setCurrentRow(0);
        return Ok(d);
    };
    onSite = [&](CSiteSDlg& d) {
        SetText(d, 1010, "typed");
        Click(d, 6);
        EXPECT_EQ(Text(d, 1006), "TMK");
        EXPECT_EQ(Text(d, 1005), "苫小牧");
        EXPECT_EQ(Text(d, 1010), "data");
        EXPECT_EQ(List(d, 1009)->item(4)->text(), QStringLiteral("ch05  路温    "));
        EXPECT_EQ(Ok(d), QDialog::Rejected);
        return Cancel(d);
    };
    OnSiteSettingsCommand();
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>{"観測地点コード（ファイル名）が重複または不当です。"});
    EXPECT_TRUE(SameBytes("MRN_site.dat", "mrn.orig"));
    // Cancel of the list reloads the current site.
    EXPECT_EQ(CurrentSite()->record.settings.siteCode, "TMK");
    EXPECT_EQ(Sites().currentSite, 0);
}

TEST_F(SiteDialogsTest, SteppingWrapsAndOffersTheMeasuringModeFromChannel13) {
    MakeSite(0, "江別", "EBT");
    EditSiteThen(0);
    std::vector<std::string> shown;
    onChannel = [&](CSigChDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("チャンネルの詳細設定"));
        EXPECT_TRUE(Edit(d, 1025)->isReadOnly());
        Shot(d, "channel-details");
        auto note = [&] {
            shown.push_back(Text(d, 1025) + (Combo(d, 1026)->isEnabled() ? "+" : "-"));
        };
        note();
        Click(d, 1023);
        note();
        Click(d, 1024);
        Click(d, 1024);
        note();
        for (int i = 0; i < 12; ++i) Click(d, 1023);
        note();
        return Cancel(d);
    };
    onSite = [&](CSiteSDlg& d) {
        List(d, 1009)->setCurrentRow(27);
        Click(d, 3);
        // Cancel leaves the list on the channel it was on.
        EXPECT_EQ(List(d, 1009)->currentRow(), 27);
        return Cancel(d);
    };
    OnSiteSettingsCommand();
    EXPECT_EQ(shown, (std::vector<std::string>{"28+", "1-", "27+", "11-"}));
}

TEST_F(SiteDialogsTest, AStepStoresTheChannelLeftUntilTheListCancelReloads) {
    MakeSite(0, "江別", "EBT");
    Keep("EBT_site.dat", "orig");
    onChannel = [](CSigChDlg& d) {
        EXPECT_EQ(Text(d, 1013), "気温");
        SetText(d, 1013, "外気温");
        Click(d, 1023);
        EXPECT_EQ(Text(d, 1025), "4");
        SetText(d, 1013, "dropped");
        return Cancel(d);
    };
    onSite = [](CSiteSDlg& d) {
        List(d, 1009)->setCurrentRow(2);
        Click(d, 3);
        EXPECT_EQ(List(d, 1009)->item(2)->text(), QStringLiteral("ch03  外気温  "));
        EXPECT_EQ(List(d, 1009)->item(3)->text(), QStringLiteral("ch04  湿度    "));
        return Cancel(d);
    };
    onList = [](CSiteCDlg& d) {
        List(d, 1000)->setCurrentRow(0);
        Click(d, 3);
        // The record still holds the stepped change while the list is open.
        EXPECT_EQ(CurrentSite()->record.channels[2].name, platform::Cp932Pad(platform::Utf8ToCp932("外気温"), 8));
        return Cancel(d);
    };
    OnSiteSettingsCommand();
    EXPECT_TRUE(SameBytes("EBT_site.dat", "orig"));
    EXPECT_EQ(CurrentSite()->record.channels[2].name, platform::Cp932Pad(Sj("気温"), 8));
}

TEST_F(SiteDialogsTest, LimitsClearedAndTypedOnFormat1) {
    MakeSite(0, "江別", "EBT", [](SiteRecord& r) {
        r.channels[5].upperLimit = 12.4;
        r.channels[5].lowerLimit = 3.0;
        r.channels[6].upperLimit = 12.4;
    });
    EditSiteThen(0);
    onChannel = [](CSigChDlg& d) {
        EXPECT_EQ(Combo(d, 1016)->currentText(), QStringLiteral("#######"));
        EXPECT_EQ(Text(d, 1021), "     12");
        EXPECT_EQ(Text(d, 1022), "      3");
        SetText(d, 1022, "");
        SetText(d, 1021, "12");
        Click(d, 1023);
        // Channel 7 is left as shown: its 12.4 stays.
        EXPECT_EQ(Text(d, 1021), "     12");
        return Ok(d);
    };
    onSite = [](CSiteSDlg& d) {
        List(d, 1009)->setCurrentRow(5);
        Click(d, 3);
        EXPECT_EQ(List(d, 1009)->currentRow(), 6);
        return Ok(d);
    };
    OnSiteSettingsCommand();
    platform::BinReader r(Bytes("EBT_site.dat"));
    EXPECT_EQ(r.F64(ChannelAt(6) + 52), 12.0);
    EXPECT_EQ(r.F64(ChannelAt(6) + 60), -32767.0);
    EXPECT_EQ(r.F64(ChannelAt(7) + 52), 12.4);
}

TEST_F(SiteDialogsTest, RefusedEntriesNameTheirFieldAndLeaveTheFile) {
    MakeSite(0, "江別", "EBT");
    MakeSite(1, "室蘭", "MRN");
    Keep("EBT_site.dat", "orig");
    Keep("kessit.dat", "list.orig");
    struct Case {
        int channel;  // 0: a field of the site settings dialog
        int control;
        const char* input;
        const char* message;
    } cases[] = {
        {0, 1005, "１２３４５６７８９０１", "観測情報には半角 20 文字（全角 10 文字）までの名前を入力してください。"},
        {0, 1005, "江別한", "観測情報に使用できない文字が含まれています。"},
        {0, 1006, "", "観測地点コード（ファイル名）が重複または不当です。"},
        {0, 1006, "mrn", "観測地点コード（ファイル名）が重複または不当です。"},
        {0, 1006, "A.B", "観測地点コード（ファイル名）が重複または不当です。"},
        {0, 1010, "出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先出力先",
         "ファイル出力先には半角 120 文字（全角 60 文字）までのフォルダ名を入力してください。"},
        {3, 1013, "気温湿度雨", "要素名には半角 8 文字（全角 4 文字）までの名前を入力してください。"},
        {3, 1017, "ｍｍ毎時", "単位には半角 5 文字（全角 2 文字）までの文字を入力してください。"},
        {3, 1027, "0", "接続先チャンネルには 1 から 28 までの整数を入力してください。"},
        {3, 1027, "x", "接続先チャンネルには 1 から 28 までの整数を入力してください。"},
        {3, 1014, "abc", "係数ａには数値を入力してください。"},
        {3, 1015, "1.2.3", "係数bには数値を入力してください。"},
        {3, 1018, "40000", "最大値には -32768 から 32767 までの整数を入力してください。"},
        {3, 1019, "-1.5", "最小値には -32768 から 32767 までの整数を入力してください。"},
        {3, 1021, "12x", "上限値には 19 文字までの数値を入力してください。"},
        {3, 1022, "12345678901234567890", "下限値には 19 文字までの数値を入力してください。"},
        {1, 1021, "XYZ", "上限値には 19 文字までの数値または 16 方位名（N、NNE など）を入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        bool focused = false;
        int stepped = 0;
        EditSiteThen(0);
        onChannel = [&](CSigChDlg& d) {
            SetText(d, c.control, c.input);
            EXPECT_EQ(Ok(d), QDialog::Rejected);
            focused = d.focusWidget() == platform::FindControl(&d, c.control);
            Click(d, 1023);  // a step checks as OK does and stays
            stepped = std::stoi(Text(d, 1025));
            return Cancel(d);
        };
        onSite = [&](CSiteSDlg& d) {
            if (c.channel == 0) {
                SetText(d, c.control, c.input);
                EXPECT_EQ(Ok(d), QDialog::Rejected);
                focused = d.focusWidget() == platform::FindControl(&d, c.control);
            } else {
                List(d, 1009)->setCurrentRow(c.channel - 1);
                Click(d, 3);
                EXPECT_EQ(stepped, c.channel);
            }
            return Cancel(d);
        };
        OnSiteSettingsCommand();
        const std::vector<std::string> expected(c.channel == 0 ? 1 : 2, c.message);
        EXPECT_EQ(ui_.TakeMessages(), expected);
        EXPECT_TRUE(SameBytes("EBT_site.dat", "orig"));
        EXPECT_TRUE(SameBytes("kessit.dat", "list.orig"));
        EXPECT_TRUE(focused);
    }
}

TEST_F(SiteDialogsTest, OkThroughEveryDialogWithoutAnEditLeavesTheFilesByteForByte) {
    MakeSite(0, "江別", "EBT", [](SiteRecord& r) {
        r.channels[5].upperLimit = 12.4;  // format 1
        r.channels[0].upperLimit = 30.0;  // format 7
        r.channels[0].lowerLimit = 11.0;
        r.channels[11].format = 8;
        r.channels[11].upperLimit = 1230.0;
        r.channels[8].coefB = 1.0 / 3.0;
        r.channels[20].convKind = 11;
        r.channels[21].dayConv = 9;
        r.settings.portText = "COM10";
        r.settings.saveInterval = 0;
        r.settings.loggerBaud = 8;
        r.header.connectionType = 1;
        r.header.telephone = "0123-45-6789";
        r.settings.keepSmallSnow = 0;
        r.settings.graphScreens.screen[6][2] = 28;
    });
    Keep("EBT_site.dat", "orig");
    Keep("kessit.dat", "list.orig");
    EditSiteThen(0, QDialog::Accepted);
    int channelsSeen = 0, monitorPages = 0, graphPages = 0;
    onChannel = [&](CSigChDlg& d) {
        for (int i = 0; i < 28; ++i, ++channelsSeen) Click(d, 1023);
        return Ok(d);
    };
    onMonitor = [&](CMonPg& d) {
        for (int i = 0; i < 4; ++i) d.tabs()->setCurrentIndex(i);
        for (int i = 0; i < 4; ++i) monitorPages += d.page(i)->initialized();
        return Ok(d);
    };
    onGraph = [&](CGrpPg& d) {
        for (int i = 0; i < 10; ++i) d.tabs()->setCurrentIndex(i);
        for (int i = 0; i < 10; ++i) graphPages += d.page(i)->initialized();
        return Ok(d);
    };
    onSite = [&](CSiteSDlg& d) {
        Click(d, 3);
        Click(d, 4);
        Click(d, 5);
        return Ok(d);
    };
    OnSiteSettingsCommand();
    EXPECT_EQ(channelsSeen, 28);
    EXPECT_EQ(monitorPages, 4);
    EXPECT_EQ(graphPages, 10);
    EXPECT_TRUE(SameBytes("EBT_site.dat", "orig"));
    EXPECT_TRUE(SameBytes("kessit.dat", "list.orig"));
}

TEST_F(SiteDialogsTest, ProtectedEditAndDeleteOnlyAskForThePassword) {
    MakeSite(0, "江別", "EBT");
    Keep("EBT_site.dat", "orig");
    Security().siteSettings = 1;
    SetSecurityReleased(false);
    onList = [](CSiteCDlg& d) {
        List(d, 1000)->setCurrentRow(0);
        Click(d, 3);
        Click(d, 4);
        return Cancel(d);
    };
    OnSiteSettingsCommand();
    EXPECT_EQ(ui_.TakeMessages(), std::vector<std::string>(2, "パスワードを入力してください。"));
    EXPECT_TRUE(ui_.Questions().empty());
    EXPECT_TRUE(SameBytes("EBT_site.dat", "orig"));

    // Released, the same buttons work.
    SetSecurityReleased(true);
    onSite = [](CSiteSDlg& d) { return Cancel(d); };
    int runs = 0;
    onList = [&](CSiteCDlg& d) {
        List(d, 1000)->setCurrentRow(0);
        Click(d, 3);
        ++runs;
        return Cancel(d);
    };
    OnSiteSettingsCommand();
    EXPECT_EQ(runs, 1);
}

TEST_F(SiteDialogsTest, DeleteAsksAndResetsTheEntry) {
    MakeSite(4, "北見", "KTM");
    struct stat st {};
    std::vector<QString> lines;
    onList = [&](CSiteCDlg& d) {
        List(d, 1000)->setCurrentRow(4);
        Click(d, 4);
        lines.push_back(List(d, 1000)->item(4)->text());
        return Cancel(d);
    };
    ui_.PushOkCancel(false);
    OnSiteSettingsCommand();
    EXPECT_EQ(::stat(Path("KTM_site.dat").c_str(), &st), 0);
    ui_.PushOkCancel(true);
    OnSiteSettingsCommand();
    EXPECT_EQ(ui_.Questions(), std::vector<std::string>(2, "  削除してもよろしいですか ？？  "));
    EXPECT_EQ(lines, (std::vector<QString>{QStringLiteral("005.北見") + QString(16, ' '),
                                           QStringLiteral("005.") + QString(20, ' ')}));
    EXPECT_NE(::stat(Path("KTM_site.dat").c_str(), &st), 0);
    platform::BinReader list(Bytes("kessit.dat"));
    EXPECT_EQ(list.CString(4 + 32 * 4, 32), EmptyEntryText(4));
    EXPECT_EQ(list.CString(3204 + 8 * 4, 8), "      ");
}

TEST_F(SiteDialogsTest, BrowsingSetsOnlyTheFolder) {
    MakeSite(0, "江別", "EBT");
    ASSERT_EQ(::mkdir(Path("chosen").c_str(), 0755), 0);
    const QString chosen = QString::fromStdString(Path("chosen"));
    onBrowser = [&](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::Directory);
        EXPECT_EQ(d.directory().absolutePath(), QString::fromStdString(Path("data")));
        d.setDirectory(chosen);
        d.selectFile(chosen);
        return static_cast<int>(QDialog::Accepted);
    };
    EditSiteThen(0);
    onSite = [&](CSiteSDlg& d) {
        SetText(d, 1005, "typed name");
        SetText(d, 1006, "NEW");
        Click(d, 1111);
        EXPECT_EQ(Edit(d, 1010)->text(), chosen);
        EXPECT_EQ(Text(d, 1005), "typed name");
        EXPECT_EQ(Text(d, 1006), "NEW");
        return Ok(d);
    };
    OnSiteSettingsCommand();
    platform::BinReader r(Bytes("NEW_site.dat"));
    EXPECT_EQ(r.CString(kSettingsAt + 130, 121), platform::Cp932Pad(chosen.toStdString(), 120));
    EXPECT_EQ(r.CString(0, 21), platform::Cp932Pad("typed name", 20));
}

TEST_F(SiteDialogsTest, AFailedSaveIsReported) {
    MakeSite(0, "江別", "EBT");
    platform::SetFileStepHook([](platform::FileStep step, const std::string& path) {
        return step == platform::FileStep::CreateTemp && path.find("_site.dat") != std::string::npos ? EACCES : 0;
    });
    EditSiteThen(0);
    onSite = [](CSiteSDlg& d) {
        SetText(d, 1005, "changed");
        return Ok(d);
    };
    OnSiteSettingsCommand();
    platform::SetFileStepHook({});
    EXPECT_EQ(ui_.TakeMessages(),
              std::vector<std::string>{"観測情報を保存できません（観測地点ファイルまたは観測地点リスト kessit.dat）。"});
}

// --- sheets --------------------------------------------------------------------------------

class SheetTest : public SiteDialogsTest {
protected:
    // Runs the site settings dialog of site 0 with one sheet and OK through both.
    void RunSheet(bool monitor) {
        onSite = [monitor](CSiteSDlg& d) {
            Click(d, monitor ? 4 : 5);
            return Ok(d);
        };
        Sites().currentSite = 0;
        CSiteSDlg::RunForCurrentSite(nullptr);
    }
    static QComboBox* PanelOf(CMonPg& d, int page, int panel) { return Combo(*d.page(page), 1014 + panel); }
};

TEST_F(SheetTest, TheDefaultLayoutAndTheFourCellRuleOnTheMonitorPages) {
    MakeSite(0, "江別", "EBT");
    Keep("EBT_site.dat", "orig");
    onMonitor = [](CMonPg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ﾓﾆﾀｰ画面設定"));
        EXPECT_EQ(d.tabs()->tabText(3), QStringLiteral("ﾍﾟｰｼﾞ4"));
        CMonPgPage& p1 = *d.page(0);
        EXPECT_EQ(PanelOf(d, 0, 1)->count(), 29);
        EXPECT_EQ(PanelOf(d, 0, 1)->currentText(), QStringLiteral(" 1 風向    "));
        for (int k = 2; k <= 4; ++k) {
            EXPECT_EQ(PanelOf(d, 0, k)->currentIndex(), 0) << k;
            EXPECT_FALSE(PanelOf(d, 0, k)->isEnabled()) << k;
        }
        EXPECT_TRUE(platform::FindControlAs<QRadioButton>(&p1, 1097)->isChecked());
        EXPECT_FALSE(Combo(p1, 1025)->isEnabled());
        // Channel 1 in panel 7 blanks and disables 8 to 10.
        Choose(p1, 1021, 1);
        for (int k = 8; k <= 10; ++k) {
            EXPECT_EQ(PanelOf(d, 0, k)->currentIndex(), 0) << k;
            EXPECT_FALSE(PanelOf(d, 0, k)->isEnabled()) << k;
        }
        // Another channel in panel 1 frees 2 to 4, still blank.
        Choose(p1, 1015, 3);
        for (int k = 2; k <= 4; ++k) {
            EXPECT_TRUE(PanelOf(d, 0, k)->isEnabled()) << k;
            EXPECT_EQ(PanelOf(d, 0, k)->currentIndex(), 0) << k;
        }
        // Channel 1 in panel 4 covers nothing.
        Choose(p1, 1018, 1);
        EXPECT_EQ(PanelOf(d, 0, 5)->currentIndex(), 2);
        EXPECT_TRUE(PanelOf(d, 0, 5)->isEnabled());
        Shot(d, "monitor-page1");

        d.tabs()->setCurrentIndex(3);
        CMonPgPage& p4 = *d.page(3);
        EXPECT_TRUE(platform::FindControlAs<QRadioButton>(&p4, 1098)->isChecked());
        for (int k = 1; k <= 10; ++k) EXPECT_FALSE(PanelOf(d, 3, k)->isEnabled()) << k;
        EXPECT_EQ(Combo(p4, 1025)->currentIndex(), 3);
        EXPECT_EQ(Combo(p4, 1026)->currentIndex(), 4);
        EXPECT_EQ(Combo(p4, 1027)->currentIndex(), 5);
        EXPECT_TRUE(Combo(p4, 1027)->isEnabled());
        Shot(d, "monitor-page4");
        return Ok(d);
    };
    RunSheet(true);
    const std::string now = Bytes("EBT_site.dat"), was = Bytes("orig");
    // Page 1: kind 0, panels 3, -1, -1, 0, 4, 5, 0, -1, -1, -1.
    EXPECT_EQ(now.substr(kSettingsAt + 24, 10), std::string("\x02\xff\xff\x00\x01\x02\x00\xff\xff\xff", 10));
    // Page 4 shown, unchanged; pages 2 and 3 never shown.
    EXPECT_EQ(now.substr(kSettingsAt + 34, 30), was.substr(kSettingsAt + 34, 30));
    EXPECT_EQ(now.substr(kSettingsAt + 20, 4), was.substr(kSettingsAt + 20, 4));
    EXPECT_EQ(now.substr(kSettingsAt + 64, 12), was.substr(kSettingsAt + 64, 12));
}

TEST_F(SheetTest, KindSwitchesAndAStoredElement0InPanel9) {
    MakeSite(0, "江別", "EBT", [](SiteRecord& r) {
        r.settings.monitorLayout.panel[2] = {3, 4, 5, 6, 7, 8, 9, 10, 0, -1};
    });
    onMonitor = [](CMonPg& d) {
        d.tabs()->setCurrentIndex(2);
        CMonPgPage& p = *d.page(2);
        EXPECT_FALSE(PanelOf(d, 2, 10)->isEnabled());
        EXPECT_TRUE(PanelOf(d, 2, 9)->isEnabled());
        for (int t = 0; t < 3; ++t) EXPECT_FALSE(Combo(p, 1025 + t)->isEnabled());
        Click(p, 1098);
        for (int k = 1; k <= 10; ++k) EXPECT_FALSE(PanelOf(d, 2, k)->isEnabled()) << k;
        for (int t = 0; t < 3; ++t) EXPECT_TRUE(Combo(p, 1025 + t)->isEnabled());
        Click(p, 1097);
        for (int k = 1; k <= 9; ++k) EXPECT_TRUE(PanelOf(d, 2, k)->isEnabled()) << k;
        EXPECT_FALSE(PanelOf(d, 2, 10)->isEnabled());
        Click(p, 1098);
        return Ok(d);
    };
    RunSheet(true);
    EXPECT_EQ(Bytes("EBT_site.dat")[kSettingsAt + 22], 1);
}

TEST_F(SheetTest, OnlyTheShownMonitorPageChanges) {
    MakeSite(0, "江別", "EBT");
    Keep("EBT_site.dat", "orig");
    onMonitor = [](CMonPg& d) {
        d.tabs()->setCurrentIndex(1);
        Choose(*d.page(1), 1015, 0);
        Choose(*d.page(1), 1025, 0);  // a trend list too (disabled for the user, set here)
        return Ok(d);
    };
    RunSheet(true);
    const std::string now = Bytes("EBT_site.dat"), was = Bytes("orig");
    EXPECT_EQ(static_cast<signed char>(now[kSettingsAt + 24 + 10]), -1);
    EXPECT_EQ(static_cast<signed char>(now[kSettingsAt + 64 + 3]), -1);
    std::string a = now, b = was;
    a[kSettingsAt + 34] = b[kSettingsAt + 34];
    a[kSettingsAt + 67] = b[kSettingsAt + 67];
    EXPECT_TRUE(a == b);
}

TEST_F(SheetTest, GraphScreensTakePairsAndNoneAndOnlyTheShownPagesChange) {
    MakeSite(0, "江別", "EBT");
    Keep("EBT_site.dat", "orig");
    onGraph = [](CGrpPg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ｸﾞﾗﾌ画面設定"));
        EXPECT_EQ(d.tabs()->count(), 10);
        EXPECT_EQ(d.tabs()->tabText(9), QStringLiteral("ﾍﾟｰｼﾞ10"));
        EXPECT_EQ(Combo(*d.page(0), 1025)->currentIndex(), 1);
        EXPECT_EQ(Combo(*d.page(0), 1027)->currentIndex(), 3);
        d.tabs()->setCurrentIndex(9);
        EXPECT_EQ(Combo(*d.page(9), 1025)->currentText(), QStringLiteral("28         "));
        EXPECT_EQ(Combo(*d.page(9), 1026)->currentIndex(), 0);
        EXPECT_EQ(Combo(*d.page(9), 1025)->count(), 31);
        Shot(d, "graph-page10");
        d.tabs()->setCurrentIndex(1);
        Choose(*d.page(1), 1025, 29);
        EXPECT_EQ(Combo(*d.page(1), 1025)->currentText(), QStringLiteral("29 気温・路温"));
        Choose(*d.page(1), 1026, 0);
        return Ok(d);
    };
    RunSheet(false);
    const std::string now = Bytes("EBT_site.dat"), was = Bytes("orig");
    // The pair is 28, the blank item none.
    EXPECT_EQ(now.substr(kSettingsAt + 76 + 3, 3), std::string("\x1c\xff\x05", 3));
    std::string a = now;
    a.replace(kSettingsAt + 76 + 3, 3, was.substr(kSettingsAt + 76 + 3, 3));
    EXPECT_TRUE(a == was);
}

// Ten tabs are wider than a page: the sheet grows to show each tab's caption whole, with no
// scroll arrows to step through them.
TEST_F(SheetTest, EveryGraphTabShowsItsWholeCaptionWithoutScrollArrows) {
    MakeSite(0, "江別", "EBT");
    onGraph = [](CGrpPg& d) {
        d.show();
        QTest::qWait(50);
        QTabBar* bar = d.tabs()->tabBar();
        const QFontMetrics fm(bar->font());
        for (int i = 0; i < d.tabs()->count(); ++i) {
            const QRect r = bar->tabRect(i);
            EXPECT_TRUE(bar->rect().contains(r)) << i;
            EXPECT_GE(r.width(), fm.horizontalAdvance(d.tabs()->tabText(i))) << i;
        }
        for (QToolButton* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
        EXPECT_TRUE(d.rect().contains(d.tabs()->geometry()));
        Shot(d, "graph-tabs");
        return Ok(d);
    };
    RunSheet(false);
}

TEST_F(SheetTest, OnlyTheGraphPageShownChanges) {
    MakeSite(0, "江別", "EBT");
    Keep("EBT_site.dat", "orig");
    onGraph = [](CGrpPg& d) {
        d.tabs()->setCurrentIndex(4);
        EXPECT_EQ(Combo(*d.page(4), 1026)->currentIndex(), 14);
        Choose(*d.page(4), 1026, 30);
        return Ok(d);
    };
    RunSheet(false);
    std::string now = Bytes("EBT_site.dat");
    EXPECT_EQ(now[kSettingsAt + 76 + 12 + 1], 29);
    now[kSettingsAt + 76 + 12 + 1] = 13;
    EXPECT_TRUE(now == Bytes("orig"));
}

TEST_F(SheetTest, CancelOfTheSheetChangesNothing) {
    MakeSite(0, "江別", "EBT");
    Keep("EBT_site.dat", "orig");
    onGraph = [](CGrpPg& d) {
        Choose(*d.page(0), 1025, 30);
        return Cancel(d);
    };
    RunSheet(false);
    EXPECT_TRUE(SameBytes("EBT_site.dat", "orig"));
}

}  // namespace
