#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QDialog>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

#include "platform/binimage.h"
#include "platform/cp932.h"
#include "platform/ui_qt.h"
#include "settings/CSiteSel.h"
#include "settings/CSysDlg.h"
#include "settings/commands.h"
#include "settings/hooks.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/syssettings.h"
#include "tests/settings/settings_fixture.h"

using namespace settings;
using settingstest::LeImage;

namespace {

class DialogTest : public settingstest::SettingsTest {
protected:
    void MakeSite(int index, const std::string& utf8Name, const std::string& code) {
        Sites().currentSite = static_cast<std::int16_t>(index);
        SiteRecord r = DefaultSiteRecord();
        r.header.name = platform::Cp932Pad(Sj(utf8Name.c_str()), 20);
        r.settings.siteCode = code;
        PublishSite(r, ElementRoles{});
        ASSERT_EQ(SaveSiteFile(kSiteListFile), 0);
    }
    static void Click(QDialog& dlg, int id) {
        auto* b = platform::FindControlAs<QPushButton>(&dlg, id);
        ASSERT_NE(b, nullptr);
        b->click();
    }
};

TEST_F(DialogTest, SiteChooserOkSelectsTheChosenSite) {
    MakeSite(2, "苫小牧", "TMK");
    MakeSite(4, "室蘭", "MRN");
    Sites().currentSite = 2;
    ASSERT_EQ(WriteSiteList(kSiteListFile), 0);
    int monitor = 0;
    SettingsHooks hooks;
    hooks.showMonitorPages = [&] { ++monitor; };
    SetSettingsHooks(hooks);

    ui_.modalHandler = [&](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("観測地点の選択"));
        auto* heading = platform::FindControlAs<QPushButton>(&dlg, 1020);
        EXPECT_TRUE(heading && !heading->isEnabled());
        auto* list = platform::FindControlAs<QListWidget>(&dlg, 1000);
        EXPECT_NE(list, nullptr);
        if (!list) return static_cast<int>(QDialog::Rejected);
        EXPECT_EQ(list->count(), 100);
        EXPECT_EQ(list->currentRow(), 2);  // the current entry
        EXPECT_EQ(list->item(4)->text(), QString::fromUtf8("005.室蘭") + QString(16, ' '));
        list->setCurrentRow(4);
        Click(dlg, 1);
        return dlg.result();
    };
    OnSiteSelectCommand();

    EXPECT_EQ(Sites().currentSite, 4);
    EXPECT_EQ(platform::BinReader(Bytes("kessit.dat")).I16(2), 4);
    EXPECT_EQ(CurrentSite()->record.settings.siteCode, "MRN");
    EXPECT_EQ(monitor, 1);
}

TEST_F(DialogTest, SiteChooserCancelLeavesTheListFile) {
    MakeSite(1, "江別", "EBT");
    Sites().currentSite = 1;
    ASSERT_EQ(WriteSiteList(kSiteListFile), 0);
    const std::string before = Bytes("kessit.dat");
    ModifySite([](SiteRecord& r) { r.header.name = "UNSAVED"; });

    ui_.modalHandler = [&](QDialog& dlg) {
        auto* list = platform::FindControlAs<QListWidget>(&dlg, 1000);
        if (list) list->setCurrentRow(7);
        Click(dlg, 2);
        return dlg.result();
    };
    OnSiteSelectCommand();
    EXPECT_EQ(Sites().currentSite, 1);
    EXPECT_TRUE(Bytes("kessit.dat") == before);
    // Cancel reloads the current site, dropping what was not saved.
    EXPECT_EQ(CurrentSite()->record.header.name, platform::Cp932Pad(Sj("江別"), 20));
}

TEST_F(DialogTest, SiteChooserSelectsTheFirstLineBeginningWithTheText) {
    Sites().names[3] = "004." + Sj("北見");
    Sites().names[4] = "005." + Sj("北見");
    CSiteSel dlg;
    dlg.selection = "004.";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.list()->currentRow(), 3);
    dlg.list()->setCurrentRow(4);
    dlg.accept();
    EXPECT_EQ(dlg.selection, "005." + Sj("北見"));
}

class SysDlgTest : public DialogTest {
protected:
    void WriteSettings() {
        LeImage e(1032);
        e.I16(0, 2);
        e.I16(2, 5);
        e.F64(8, 0.4);
        e.I16(18, 600);
        e.I16(20, 5);
        e.I16(24, 3);
        e.I16(26, 1);
        e.I16(28, 1);
        e.I8(33, 0);
        for (std::size_t i = 34; i < 1032; ++i) e.I8(i, 0x5A);
        image_ = e.bytes();
        Write("kesgrp.dat", image_);
        LoadSystemSettings();
    }
    std::string image_;
};

TEST_F(SysDlgTest, OkStoresTheControlsAndRefusesABadResolution) {
    WriteSettings();
    int redraw = 0;
    SettingsHooks hooks;
    hooks.requestFullRedraw = [&] { ++redraw; };
    SetSettingsHooks(hooks);

    int refusals = 0;
    ui_.modalHandler = [&](QDialog& dlg) {
        auto* logger = platform::FindControlAs<QComboBox>(&dlg, 1014);
        auto* gps = platform::FindControlAs<QComboBox>(&dlg, 1013);
        auto* camera = platform::FindControlAs<QComboBox>(&dlg, 1017);
        auto* dpi = platform::FindControlAs<QComboBox>(&dlg, 1093);
        auto* dv = platform::FindControlAs<QCheckBox>(&dlg, 1133);
        EXPECT_TRUE(logger && gps && camera && dpi && dv);
        if (!(logger && gps && camera && dpi && dv)) return static_cast<int>(QDialog::Rejected);
        EXPECT_TRUE(dv->isHidden());
        EXPECT_EQ(logger->count(), 9);
        EXPECT_EQ(gps->currentIndex(), 1);
        EXPECT_EQ(camera->itemText(3), QStringLiteral("960×720"));
        EXPECT_EQ(dpi->currentText(), QStringLiteral("600"));
        logger->setCurrentIndex(4);
        gps->setCurrentIndex(2);
        camera->setCurrentIndex(3);
        for (const char* bad : {"0", "dpi", "40000", "-300"}) {
            dpi->setEditText(QString::fromUtf8(bad));
            Click(dlg, 1);
            if (dlg.result() != QDialog::Accepted) ++refusals;
        }
        dpi->setEditText(QStringLiteral("300dpi"));
        Click(dlg, 1);
        return dlg.result();
    };
    OnSystemSettingsCommand();

    EXPECT_EQ(refusals, 4);
    EXPECT_EQ(ui_.TakeMessages().size(), 4u);
    EXPECT_EQ(redraw, 1);
    const std::string written = Bytes("kesgrp.dat");
    ASSERT_EQ(written.size(), 1032u);
    LeImage expected(1032);
    expected.I16(0, 2);
    expected.I16(2, 5);
    expected.F64(8, 0.4);
    expected.I16(18, 300);
    expected.I16(20, 1);  // any non-zero flag is stored as 1
    expected.I16(24, 3);
    expected.I16(26, 1);
    expected.I16(28, 2);
    expected.I8(32, 3);
    expected.I8(33, 4);
    for (std::size_t i = 34; i < 1032; ++i) expected.I8(i, 0x5A);
    EXPECT_TRUE(written == expected.bytes());
    EXPECT_EQ(GetSystemSettings().loggerPort, 4);
}

TEST_F(SysDlgTest, CancelLeavesTheFileUnchanged) {
    WriteSettings();
    int redraw = 0;
    SettingsHooks hooks;
    hooks.requestFullRedraw = [&] { ++redraw; };
    SetSettingsHooks(hooks);
    ui_.modalHandler = [&](QDialog& dlg) {
        if (auto* logger = platform::FindControlAs<QComboBox>(&dlg, 1014)) logger->setCurrentIndex(8);
        if (auto* dpi = platform::FindControlAs<QComboBox>(&dlg, 1093)) dpi->setEditText(QStringLiteral("0"));
        Click(dlg, 2);
        return dlg.result();
    };
    OnSystemSettingsCommand();
    EXPECT_TRUE(Bytes("kesgrp.dat") == image_);
    EXPECT_EQ(GetSystemSettings().loggerPort, 0);
    EXPECT_EQ(redraw, 1);
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(SysDlgTest, AFailedSaveIsReported) {
    WriteSettings();
    ASSERT_EQ(std::remove(Path("kesgrp.dat").c_str()), 0);
    ASSERT_EQ(::mkdir(Path("kesgrp.dat").c_str(), 0755), 0);
    ui_.modalHandler = [&](QDialog& dlg) {
        Click(dlg, 1);
        return dlg.result();
    };
    OnSystemSettingsCommand();
    EXPECT_EQ(ui_.TakeMessages(), (std::vector<std::string>{"システム設定ファイル(kesgrp.dat)を保存できません。"}));
}

TEST_F(SysDlgTest, EnterAddsNothingToTheListAndFullWidthDigitsAreDigits) {
    WriteSettings();
    std::vector<int> counts;
    std::vector<bool> open;
    ui_.modalHandler = [&](QDialog& dlg) {
        auto* dpi = platform::FindControlAs<QComboBox>(&dlg, 1093);
        EXPECT_TRUE(dpi && dpi->lineEdit());
        if (!dpi || !dpi->lineEdit()) return static_cast<int>(QDialog::Rejected);
        dlg.show();
        // Typed as a new user types, the Japanese input mode committing its text: the field's
        // text replaced, then Enter.
        for (const QString& typed : {QStringLiteral("0"), QStringLiteral("ｄｐｉ"), QStringLiteral("３６０")}) {
            dpi->lineEdit()->selectAll();
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QCoreApplication::sendEvent(dpi->lineEdit(), &commit);
            QTest::keyClick(dpi->lineEdit(), Qt::Key_Return);
            counts.push_back(dpi->count());
            open.push_back(dlg.isVisible());
        }
        return dlg.result();
    };
    OnSystemSettingsCommand();
    EXPECT_EQ(counts, (std::vector<int>{6, 6, 6}));
    EXPECT_EQ(open, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(ui_.TakeMessages().size(), 2u);  // "0" and "ｄｐｉ" refused
    EXPECT_EQ(GetSystemSettings().printerDpi, 360);
    EXPECT_EQ(platform::BinReader(Bytes("kesgrp.dat")).I16(18), 360);
}

TEST_F(SysDlgTest, PortsOutsideTheListsShowAsTheFirstPort) {
    LeImage e(1032);
    e.I16(28, 40);  // GPS port
    e.I8(32, 7);    // camera resolution
    e.I8(33, -1);   // terminal port
    Write("kesgrp.dat", e.bytes());
    LoadSystemSettings();
    std::vector<int> shown;
    ui_.modalHandler = [&](QDialog& dlg) {
        for (int id : {1014, 1013, 1017})
            if (auto* box = platform::FindControlAs<QComboBox>(&dlg, id)) shown.push_back(box->currentIndex());
        Click(dlg, 1);
        return dlg.result();
    };
    OnSystemSettingsCommand();
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0}));
    platform::BinReader r(Bytes("kesgrp.dat"));
    EXPECT_EQ(r.I16(28), 0);
    EXPECT_EQ(r.I8(32), 0);
    EXPECT_EQ(r.I8(33), 0);
}

}  // namespace
