// The monitor and graph settings sheets' rules: list items, enabling and the four-cell element.
#include <cstdio>

#include "platform/cp932.h"
#include "settings/sitedialogs.h"

namespace settings {
namespace {

// A stored entry as a list selection: entry + 1, or no selection for an entry no item stands
// for (a damaged file).
int SelectionOf(int entry, int lastEntry) { return entry >= -1 && entry <= lastEntry ? entry + 1 : -1; }

// A list without a selection stores "none", never a value outside the table's range.
std::int8_t EntryOf(int selection) { return static_cast<std::int8_t>(selection >= 0 ? selection - 1 : -1); }

bool HoldsFourCellElement(int selection) { return selection == 1; }

}  // namespace

std::vector<std::string> MonitorElementItems(const SiteRecord& rec) {
    std::vector<std::string> items{std::string(12, ' ')};
    for (int i = 0; i < kChannels; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%2d ", i + 1);
        items.push_back(buf + platform::Cp932ToUtf8(rec.channels[i].name));
    }
    return items;
}

std::vector<std::string> GraphElementItems(const SiteRecord& rec) {
    std::vector<std::string> items = MonitorElementItems(rec);
    items.push_back("29 気温・路温");
    items.push_back("30 風速・風向");
    return items;
}

void EnablePanelsByKind(int kind, MonitorPageEnables& e) {
    const bool numeric = kind == kPanelKindNumeric;
    e.panel.fill(numeric);
    e.trend.fill(!numeric);
}

void DisableCoveredPanels(const MonitorLayout& layout, int page, MonitorPageEnables& e) {
    for (int k = 0; k < kMonitorPanels; ++k) {
        if (layout.panel[page][k] != 0) continue;
        for (int j = k + 1; j <= k + 3 && j < kMonitorPanels; ++j) e.panel[j] = false;
    }
}

MonitorPageForm MonitorPageFromLayout(const MonitorLayout& layout, int page) {
    MonitorPageForm f;
    const int kind = layout.pageKind[page];
    f.kind = kind == kPanelKindNumeric || kind == kPanelKindGraph ? kind : -1;
    for (int k = 0; k < kMonitorPanels; ++k) f.panel[k] = SelectionOf(layout.panel[page][k], kChannels - 1);
    for (int t = 0; t < kMonitorTrends; ++t) f.trend[t] = SelectionOf(layout.trend[page][t], kChannels - 1);
    return f;
}

void MonitorPageToLayout(const MonitorPageForm& f, MonitorLayout& layout, int page) {
    if (f.kind >= 0) layout.pageKind[page] = static_cast<std::int8_t>(f.kind);
    for (int k = 0; k < kMonitorPanels; ++k) layout.panel[page][k] = EntryOf(f.panel[k]);
    for (int t = 0; t < kMonitorTrends; ++t) layout.trend[page][t] = EntryOf(f.trend[t]);
}

void ApplyFourCellRule(MonitorPageForm& f, int k, MonitorPageEnables& e) {
    if (k < 0 || k >= kMonitorPanels) return;
    if (HoldsFourCellElement(f.panel[k])) {
        // In the third to fifth row the element has no room for four cells: an ordinary panel.
        if (k % 5 >= 2) return;
        for (int j = k + 1; j <= k + 3; ++j) {
            f.panel[j] = 0;
            e.panel[j] = false;
        }
        return;
    }
    for (int j = k + 1; j <= k + 3 && j < kMonitorPanels; ++j) e.panel[j] = true;
}

GraphPageForm GraphPageFromTable(const GraphScreenTable& table, int screen) {
    GraphPageForm f;
    for (int g = 0; g < kGraphsPerScreen; ++g) f.graph[g] = SelectionOf(table.screen[screen][g], 29);
    return f;
}

void GraphPageToTable(const GraphPageForm& f, GraphScreenTable& table, int screen) {
    for (int g = 0; g < kGraphsPerScreen; ++g) table.screen[screen][g] = EntryOf(f.graph[g]);
}

}  // namespace settings
