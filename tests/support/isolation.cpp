#include "tests/support/isolation.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include "platform/ui.h"

namespace testsupport {
namespace {

// The user folder QSettings had before any test moved it (it offers no getter: a profile
// that is never written tells it). Taken when the program starts.
const QString& StartFolder() {
    static const QString folder = [] {
        QSettings probe(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("probe"), QStringLiteral("probe"));
        QDir d = QFileInfo(probe.fileName()).dir();  // <folder>/probe
        d.cdUp();
        return d.absolutePath();
    }();
    return folder;
}
[[maybe_unused]] const QString& g_startFolder = StartFolder();

}  // namespace

void SetProfileFolder(const std::string& dir) {
    const QString folder = dir.empty() ? StartFolder() : QString::fromStdString(dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void IsolatedTest::SetUp() {
    ResetAreas();
    ASSERT_FALSE(dir_.path().empty());
    SetProfileFolder(dir_.File("config"));
    ui_.ClearMessages();
    platform::InstallUi(&ui_);
    platform::InstallBridge(&bridge_);
}

void IsolatedTest::TearDown() {
    for (const std::string& box : ui_.TakeMessages()) ADD_FAILURE() << "unexpected message box: " << box;
    ResetAreas();
    SetProfileFolder("");
}

}  // namespace testsupport
