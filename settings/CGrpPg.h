#pragma once
// The graph settings sheet: one tab a graph screen, each choosing the elements of the screen's
// three graphs (a channel or one of the two pairs). OK writes every page that was shown at
// least once into the graph screen table in memory.

#include <array>

#include "settings/CMonPg.h"

namespace settings {

// One graph screen of the sheet (the pages differ only in the screen they edit).
class CGrpPgPage : public QWidget {
    Q_OBJECT
public:
    CGrpPgPage(int screen, QWidget* parent = nullptr);

    int screen() const { return screen_; }
    bool initialized() const { return initialized_; }
    void OnInitDialog();
    void DoDataExchange(bool save);
    void OnApply(GraphScreenTable& table);
    void LoadFromTable(const GraphScreenTable& table);
    void SaveToTable(GraphScreenTable& table) const;

    const GraphPageForm& form() const { return form_; }

private:
    void FillGraphElementCombos();

    int screen_;
    bool initialized_ = false;
    GraphPageForm form_;
    std::array<QComboBox*, kGraphsPerScreen> graphs_{};
};

#define SORVIK_GRAPH_PAGE(Name, screen)                                          \
    class Name : public CGrpPgPage {                                             \
    public:                                                                      \
        explicit Name(QWidget* parent = nullptr) : CGrpPgPage(screen, parent) {} \
    };
SORVIK_GRAPH_PAGE(CGrpPg1, 0)
SORVIK_GRAPH_PAGE(CGrpPg2, 1)
SORVIK_GRAPH_PAGE(CGrpPg3, 2)
SORVIK_GRAPH_PAGE(CGrpPg4, 3)
SORVIK_GRAPH_PAGE(CGrpPg5, 4)
SORVIK_GRAPH_PAGE(CGrpPg6, 5)
SORVIK_GRAPH_PAGE(CGrpPg7, 6)
SORVIK_GRAPH_PAGE(CGrpPg8, 7)
SORVIK_GRAPH_PAGE(CGrpPg9, 8)
SORVIK_GRAPH_PAGE(CGrpPg10, 9)
#undef SORVIK_GRAPH_PAGE

class CGrpPg : public CSettingsSheet {
    Q_OBJECT
public:
    explicit CGrpPg(QWidget* parent = nullptr);
    ~CGrpPg() override;
    void accept() override;
    CGrpPgPage* page(int index) const { return pages_[index]; }

protected:
    void InitPage(int index) override;

private:
    CGrpPg1 page1_;
    CGrpPg2 page2_;
    CGrpPg3 page3_;
    CGrpPg4 page4_;
    CGrpPg5 page5_;
    CGrpPg6 page6_;
    CGrpPg7 page7_;
    CGrpPg8 page8_;
    CGrpPg9 page9_;
    CGrpPg10 page10_;
    std::array<CGrpPgPage*, kGraphScreens> pages_;
};

}  // namespace settings
