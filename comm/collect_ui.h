#pragma once
// Installs the collection dialog and the terminal's date and time dialogs as the collections'
// forms (comm::CollectForms). Part of comm_ui; comm::InstallWindowForms calls it.

namespace comm {

void InstallCollectForms();

}  // namespace comm
