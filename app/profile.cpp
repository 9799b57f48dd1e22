/*
 * Keeps the profile file private to its owner around QSettings, which writes the file itself, and
 * stores the recent files in numbered keys. OpenProfile prepares folder and file before handing
 * out the settings object, and Save tightens the rights again after its write. Failures in
 * preparing the file are logged, and OpenProfile still returns the object.
 */
#include "app/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/errorlog.h"

namespace app {
namespace {
const char* kRecentGroup = "Recent File List";

void LogProfileError(const char* what, const QString& path) {
    // Copied first, since building the message may change errno.
    const int e = errno;
    common::WriteErrorLog(std::string(what) + " " + path.toStdString() + ": " + std::strerror(e));
}
}  // namespace

std::unique_ptr<QSettings> OpenProfile() {
    auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kProfileOrganization,
                                         kProfileApplication);
    const QString path = s->fileName();
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir(dir).exists()) {
        const QByteArray nativeDir = QFile::encodeName(dir);
        // Parents get the default rights and the last folder is made with 0700; EEXIST is accepted
        // because another process may have made it meanwhile.
        if (!QDir().mkpath(QFileInfo(dir).absolutePath()) ||
            (::mkdir(nativeDir.constData(), 0700) != 0 && errno != EEXIST) || !QDir(dir).exists())
            LogProfileError("プロファイルのフォルダを作成できません", dir);
    }
    // Created owner-only before QSettings writes it, so the passwords are never readable by others.
    const QByteArray native = QFile::encodeName(path);
    // Without O_TRUNC an existing profile keeps its contents; the mode counts only for a new file,
    // so an older one relies on SecureProfileFile below.
    int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::close(fd) != 0) LogProfileError("プロファイルを作成できません", path);
    if (!SecureProfileFile(*s)) LogProfileError("プロファイルの権限を設定できません", path);
    return s;
}

bool SecureProfileFile(const QSettings& settings) {
    const QByteArray native = QFile::encodeName(settings.fileName());
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return false;
    if ((st.st_mode & 0777) == 0600) return true;
    return ::chmod(native.constData(), 0600) == 0;
}

void RecentFileList::Load(QSettings& settings) {
    files_.clear();
    settings.beginGroup(kRecentGroup);
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString f = settings.value(QStringLiteral("File%1").arg(i)).toString();
        // Gaps and repeats close up: a, empty, a, b loads as a, b.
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
    // Forces the write now, so that status() reports it and the rights are checked on the file as
    // written.
    settings.sync();
    const bool saved = settings.status() == QSettings::NoError;
    if (!saved) LogProfileError("プロファイルを保存できません", settings.fileName());
    const bool secured = SecureProfileFile(settings);
    if (saved && !secured) LogProfileError("プロファイルの権限を設定できません", settings.fileName());
    return saved && secured;
}

void RecentFileList::Add(const QString& path) {
    // Removing first moves a known path to the front: a, b, c, d with c added becomes c, a, b, d.
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > kRecentFileCount) files_.removeLast();
}

}  // namespace app
