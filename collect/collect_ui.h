#pragma once
// The forms of collect_ui: the collection dialog and the terminal's date and time dialogs as the
// collections' forms (comm::CollectForms).

namespace collect {

void InstallWindowForms();

}  // namespace collect
