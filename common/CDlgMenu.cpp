#include "common/CDlgMenu.h"

#include <QListWidget>
#include <QPushButton>
#include <cstdio>

#include "platform/startup.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace common {

CDlgMenu::CDlgMenu(const std::vector<std::string>& items, int defaultItem, QWidget* parent) : QDialog(parent) {
    // No caption of its own: the window shows the application's title, as every box does, and
    // not the program's file name that the window system puts in an empty one.
    setWindowTitle(QString::fromStdString(platform::AppTitle()));
    setFont(platform::DialogFont("ＭＳ Ｐゴシック", 9));
    QFontMetrics fm(font());
    auto dx = [&](int du) { return platform::DialogUnitsX(fm, du); };
    auto dy = [&](int du) { return platform::DialogUnitsY(fm, du); };
    setFixedSize(dx(119), dy(77));

    list_ = new QListWidget(this);
    platform::SetControlId(list_, 1084);
    list_->setGeometry(dx(7), dy(7), dx(105), dy(45));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    platform::SetControlId(ok, 1);
    ok->setGeometry(dx(7), dy(56), dx(50), dy(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    platform::SetControlId(cancel, 2);
    cancel->setGeometry(dx(62), dy(56), dx(50), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    for (std::size_t i = 0; i < items.size() && i < 99; ++i) {
        char num[8];
        std::snprintf(num, sizeof num, "%02d.  ", static_cast<int>(i + 1));
        list_->addItem(QString::fromUtf8(num) + QString::fromStdString(items[i]));
    }
    choice_ = defaultItem - 1;
    DoDataExchange(false);
}

void CDlgMenu::DoDataExchange(bool save) {
    if (save) {
        choice_ = list_->selectionModel()->hasSelection() ? list_->currentRow() : -1;
    } else if (choice_ >= 0 && choice_ < list_->count()) {
        list_->setCurrentRow(choice_);
    } else {
        list_->clearSelection();
    }
}

void CDlgMenu::accept() {
    DoDataExchange(true);
    QDialog::accept();
}

}  // namespace common
