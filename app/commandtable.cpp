#include "app/commandtable.h"

namespace app {

void CommandTable::SetHandler(int id, Handler handler, Rule enabled) {
    entries_[id] = Entry{std::move(handler), std::move(enabled)};
}

void CommandTable::ClearHandler(int id) { entries_.erase(id); }

bool CommandTable::HasHandler(int id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && it->second.handler;
}

bool CommandTable::IsEnabled(int id) const {
    auto it = entries_.find(id);
    if (it == entries_.end() || !it->second.handler) return false;
    return !it->second.enabled || it->second.enabled();
}

bool CommandTable::Run(int id) {
    if (!IsEnabled(id)) return false;
    // A copy: the handler may replace its own entry.
    Handler h = entries_[id].handler;
    h();
    return true;
}

bool CommandTable::InvokeHandler(int id) {
    if (!HasHandler(id)) return false;
    Handler h = entries_[id].handler;
    h();
    return true;
}

std::vector<int> CommandTable::Ids() const {
    std::vector<int> ids;
    for (const auto& [id, e] : entries_) ids.push_back(id);
    return ids;
}

CommandTable& Commands() {
    static CommandTable table;
    return table;
}

}  // namespace app
