#pragma once
// The six-month graphs' choice of the first month's file (resource 1011, "６ヶ月データグラフ表示"):
// the file's edit (1096), 参照 (3) chooses a month file and loads the six months from it,
// 再読み込み (4) loads them again from the path the dialog holds, OK (1) / ｷｬﾝｾﾙ (2).

#include <QDialog>
#include <string>

class QLineEdit;

namespace review {

class CDlgGPLD6 : public QDialog {
    Q_OBJECT
public:
    explicit CDlgGPLD6(QWidget* parent = nullptr);

    // The path the dialog holds: the last load's, or the last one chosen with 参照. Text
    // typed into the edit is shown but not taken.
    std::string path;

    void OnInitDialog();
    void OnBrowse();
    void OnReload();

private:
    QLineEdit* edit_;
};

// Runs the dialog: 0 when OK was chosen and six months are loaded; -1 for Cancel, and for OK
// without them ("データファイルがローディングされていません。").
int RunDayGraphDialog();

}  // namespace review
