#include "app/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {
namespace {
const char* kRecentGroup = "Recent File List";
}

std::unique_ptr<QSettings> OpenProfile() {
    auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kProfileOrganization,
                                         kProfileApplication);
    const QString path = s->fileName();
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir(dir).exists()) {
        QDir().mkpath(QFileInfo(dir).absolutePath());
        ::mkdir(QFile::encodeName(dir).constData(), 0700);
    }
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    SecureProfileFile(*s);
    return s;
}

void SecureProfileFile(const QSettings& settings) {
    const QByteArray native = QFile::encodeName(settings.fileName());
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 && (st.st_mode & 0777) != 0600) ::chmod(native.constData(), 0600);
}

void RecentFileList::Load(QSettings& settings) {
    files_.clear();
    settings.beginGroup(kRecentGroup);
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString f = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!f.isEmpty() && !files_.contains(f)) files_.append(f);
    }
    settings.endGroup();
}

bool RecentFileList::Save(QSettings& settings) const {
    settings.beginGroup(kRecentGroup);
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= files_.size())
            settings.setValue(key, files_[i - 1]);
        else
            settings.remove(key);
    }
    settings.endGroup();
    settings.sync();
    SecureProfileFile(settings);
    return settings.status() == QSettings::NoError;
}

void RecentFileList::Add(const QString& path) {
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > kRecentFileCount) files_.removeLast();
}

}  // namespace app
