#pragma once
// The file chooser of the open-data-file command. Logic asks through the window forms
// (platform::Forms().chooseDataFile); review_ui builds the dialog and runs it modally through the
// user-interface seam (tests answer it with a scripted handler).

#include <optional>
#include <string>

namespace review {

// The data file the user chose, starting in initialFolder and listing "*.DAT *.dat", with
// proposedName (when not empty) in the name box; nothing when the dialog was cancelled.
std::optional<std::string> ChooseDataFile(const std::string& initialFolder, const std::string& proposedName = {});
// The dialog itself (review_ui), installed as the form by review::InstallWindowForms.
std::optional<std::string> RunDataFileDialog(const std::string& initialFolder, const std::string& proposedName);

}  // namespace review
