#pragma once
// The registry profile of the program: an INI file of QSettings under the maker key "Veltor"
// ($XDG_CONFIG_HOME/Veltor/sorvik.ini), readable by its owner only since the password values
// are kept there too. It holds the recent-file list of four entries.

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace app {

constexpr const char* kProfileOrganization = "Veltor";
constexpr const char* kProfileApplication = "sorvik";
constexpr int kRecentFileCount = 4;

// Opens the profile; the file and its folder are created owner-only (0600 / 0700) when new and
// the file is set back to 0600 when it has other rights.
std::unique_ptr<QSettings> OpenProfile();
// Owner-only rights on the profile file after QSettings wrote it; false when they cannot be
// set (or the file does not exist).
bool SecureProfileFile(const QSettings& settings);

// The recent-file list: newest first, at most four, no duplicates.
class RecentFileList {
public:
    void Load(QSettings& settings);
    // Returns false (and logs it) when the profile could not be written or made owner-only.
    bool Save(QSettings& settings) const;
    void Add(const QString& path);
    const QStringList& files() const { return files_; }

private:
    QStringList files_;
};

}  // namespace app
