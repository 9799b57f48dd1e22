#include "app/commandtable.h"

#include "app/commandrules.h"
#include "platform/hooks.h"

namespace app {

bool CommandTable::SetHandler(int id, Handler handler, Rule enabled) {
    if (!platform::MayChangeRegistry("command table")) return false;
    entries_[id] = Entry{std::move(handler), std::move(enabled)};
    return true;
}

bool CommandTable::ClearHandler(int id) {
    if (!platform::MayChangeRegistry("command table")) return false;
    entries_.erase(id);
    return true;
}

bool CommandTable::HasHandler(int id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && it->second.handler;
}

bool CommandTable::IsEnabled(int id) const {
    auto it = entries_.find(id);
    if (it == entries_.end() || !it->second.handler) return false;
    if (it->second.enabled) return it->second.enabled();
    return CommandAllowed(id, CurrentConditions());
}

bool CommandTable::IsEnabled(int id, const CommandConditions& conditions) const {
    auto it = entries_.find(id);
    if (it == entries_.end() || !it->second.handler) return false;
    if (it->second.enabled) return it->second.enabled();
    return CommandAllowed(id, conditions);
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
