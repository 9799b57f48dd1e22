#pragma once
// Renaming a data file together with its companions: the chosen file, its ".KP" marker file
// and its ".wmv" video get one new base name, in that order, stopping at the first failure.
// Every rename refuses an existing target (also one that differs in case only, as on
// Windows); the companions are found without regard to the case of their names.

#include <cstddef>
#include <string>
#include <string_view>

namespace review {

// The dialog's limit of both names, in CP932 bytes.
constexpr std::size_t kRenameNameLimit = 120;

struct DataFileParts {
    std::string folder;     // up to and without the last '/'
    std::string base;       // the name before its last '.'
    std::string extension;  // from the last '.' on ("" when the name has none)
};
DataFileParts SplitDataFilePath(const std::string& path);

// A base name that names a file beside the chosen one: not empty, not "." or "..", no '/'
// and no NUL.
bool IsUsableBaseName(std::string_view base);

// The renames of the command (UTF-8 names). Each failure shows "ファイル名の変更ができません。:"
// with the target's name through err_disp. A new name that is no usable base name, and the
// files of the running recording, are refused with the first of the three messages. Returns
// 0 when all three were renamed, else 1, 2 or 3 for the step that failed.
int RenameDataFileSet(const std::string& chosenPath, const std::string& newBase);

}  // namespace review
