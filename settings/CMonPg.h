#pragma once
// The monitor settings sheet: one tab a monitor page, each choosing the page's kind (numeric
// panels or trend graphs), the element of each of its ten panels and of its three trends.
// OK writes every page that was shown at least once into the layout in memory.

#include <QDialog>
#include <array>

#include "settings/sitedialogs.h"

class QComboBox;
class QRadioButton;
class QTabWidget;

namespace settings {

// One monitor page of the sheet (the pages differ only in the page they edit).
class CMonPgPage : public QWidget {
    Q_OBJECT
public:
    CMonPgPage(int page, QWidget* parent = nullptr);

    int page() const { return page_; }
    bool initialized() const { return initialized_; }
    // The first showing: fills the lists, enables them by the stored kind, loads the layout.
    void OnInitDialog();
    void DoDataExchange(bool save);
    // The page's selections into layout.
    void OnApply(MonitorLayout& layout);

    void LoadFromLayout(const MonitorLayout& layout);
    void SaveToLayout(MonitorLayout& layout) const;
    void OnRadioNumericPanels();
    void OnRadioGraphPanels();
    // Panel k (0..9) was chosen by the user.
    void OnSelChangePanel(int k);

    const MonitorPageForm& form() const { return form_; }

private:
    void FillMonitorPageCombos();
    void OnRadio(int kind);
    void ShowEnables();

    int page_;
    bool initialized_ = false;
    MonitorPageForm form_;
    MonitorPageEnables enables_;
    QRadioButton* numeric_;
    QRadioButton* graph_;
    std::array<QComboBox*, kMonitorPanels> panels_{};
    std::array<QComboBox*, kMonitorTrends> trends_{};
};

class CMonPg1 : public CMonPgPage {
public:
    explicit CMonPg1(QWidget* parent = nullptr) : CMonPgPage(0, parent) {}
};
class CMonPg2 : public CMonPgPage {
public:
    explicit CMonPg2(QWidget* parent = nullptr) : CMonPgPage(1, parent) {}
};
class CMonPg3 : public CMonPgPage {
public:
    explicit CMonPg3(QWidget* parent = nullptr) : CMonPgPage(2, parent) {}
};
class CMonPg4 : public CMonPgPage {
public:
    explicit CMonPg4(QWidget* parent = nullptr) : CMonPgPage(3, parent) {}
};

// A property sheet: tabs of pages, OK and Cancel. A page is initialised when first shown.
class CSettingsSheet : public QDialog {
    Q_OBJECT
public:
    CSettingsSheet(const char* caption, QWidget* parent);
    QTabWidget* tabs() const { return tabs_; }
    // Shows the first page.
    void OnInitDialog();

protected:
    void AddPage(QWidget* page, const QString& caption);
    virtual void InitPage(int index) = 0;

private:
    QTabWidget* tabs_;
};

class CMonPg : public CSettingsSheet {
    Q_OBJECT
public:
    explicit CMonPg(QWidget* parent = nullptr);
    ~CMonPg() override;
    void accept() override;
    CMonPgPage* page(int index) const { return pages_[index]; }

protected:
    void InitPage(int index) override;

private:
    CMonPg1 page1_;
    CMonPg2 page2_;
    CMonPg3 page3_;
    CMonPg4 page4_;
    std::array<CMonPgPage*, kMonitorPages> pages_;
};

}  // namespace settings
