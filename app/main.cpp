#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "common/datetime.h"
#include "common/errorlog.h"
#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::ApplyStartupSettings();
    platform::InstallQtUi();
    platform::SetAppTitle("ソルビク ＰＣカメラ版");
    common::SaveWorkDir();
    common::RefreshCurrentTime();

    QMainWindow frame;
    frame.setWindowTitle(QString::fromStdString(platform::AppTitle()));
    frame.setGeometry(0, 0, 1028, 608);
    frame.show();
    platform::InstallQuitOnSignals([&frame] { frame.close(); });
    return app.exec();
}
