#pragma once
// The forms of review_ui (platform::UiForms): the file chooser of the open-data-file command.

namespace review {

void InstallWindowForms();

}  // namespace review
