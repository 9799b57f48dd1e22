#include "review/rename.h"

#include <climits>
#include <cstdlib>

#include "common/messages.h"
#include "platform/files.h"
#include "recording/recording.h"

namespace review {
namespace {

std::string Canonical(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// The recording's data file is open and written (a rename would leave the recording going on
// under the old names; Windows refuses to rename an open file).
bool IsRunningRecording(const std::string& path) {
    const recording::RecordingState s = recording::GetRecordingState();
    return s.active == 1 && Canonical(path) == Canonical(s.dataPath);
}

std::string Failure(const std::string& name) { return "ファイル名の変更ができません。:" + name; }

// from -> folder/newName unless a file of that name exists in any case.
bool RenameTo(const std::string& from, const std::string& folder, const std::string& newName) {
    if (platform::FindFileNoCase(folder, newName)) return false;
    return platform::RenameNoReplace(from, platform::JoinPath(folder, newName)) == 0;
}

// One companion: found by the old base name without regard to case, renamed keeping the
// spelling of its extension.
bool RenameCompanion(const DataFileParts& old, const std::string& newBase, const std::string& extension) {
    const std::optional<std::string> from = platform::FindFileNoCase(old.folder, old.base + extension);
    if (!from) return false;
    const std::string found = from->substr(from->size() - extension.size());
    return RenameTo(*from, old.folder, newBase + found);
}

}  // namespace

DataFileParts SplitDataFilePath(const std::string& path) {
    DataFileParts p;
    const std::size_t slash = path.rfind('/');
    p.folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    p.base = dot == std::string::npos ? name : name.substr(0, dot);
    p.extension = dot == std::string::npos ? std::string() : name.substr(dot);
    return p;
}

bool IsUsableBaseName(std::string_view base) {
    if (base.empty() || base == "." || base == "..") return false;
    return base.find('/') == std::string_view::npos && base.find('\0') == std::string_view::npos;
}

int RenameDataFileSet(const std::string& chosenPath, const std::string& newBase) {
    const DataFileParts old = SplitDataFilePath(chosenPath);
    const std::string extText = old.extension.empty() ? std::string() : old.extension.substr(1);
    if (!IsUsableBaseName(newBase) || IsRunningRecording(chosenPath) ||
        !RenameTo(chosenPath, old.folder, newBase + old.extension)) {
        common::err_disp(Failure(newBase + "." + extText));
        return 1;
    }
    if (!RenameCompanion(old, newBase, ".KP")) {
        common::err_disp(Failure(newBase + ".KP"));
        return 2;
    }
    if (!RenameCompanion(old, newBase, ".wmv")) {
        common::err_disp(Failure(newBase + ".wmv"));
        return 3;
    }
    return 0;
}

}  // namespace review
