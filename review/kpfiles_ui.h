#pragma once
// The KP file commands with their windows: the conversion with CDlgKpCnv, the choice of a KP
// file ("*.CSV" in the data folder).

#include <optional>
#include <string>

namespace review {

void RunConvertToKpFiles();
void RunLoadKpFile();
// The file chooser of the KP file load: a "*.CSV" (or "*.csv") file from folder; nothing for
// Cancel.
std::optional<std::string> RunKpFileDialog(const std::string& folder);

}  // namespace review
