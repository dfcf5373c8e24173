#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

// QLockFile's default staleness is kept on purpose: a running holder also keeps a native lock on
// the file, so however old its file looks it is never taken over, while an unreadable file left by
// a crash is taken over after a while instead of blocking every later start.
Zel_InstanceLock::Zel_InstanceLock(const QString& path) : m_file(std::make_unique<QLockFile>(path)) {}

Zel_InstanceLock::~Zel_InstanceLock() = default;

bool Zel_InstanceLock::TryAcquire()
{
    return m_file->isLocked() || m_file->tryLock(0);
}

bool Zel_InstanceLock::IsHeld() const
{
    return m_file->isLocked();
}

// One album is opened by one program at a time, also from two computers sharing it: the lock
// lives in the album folder. A folder the user may not write into keeps it in the runtime folder,
// named after the album, so other albums can still be opened beside it.
QString Zel_InstanceLock::DefaultPath()
{
    const QDir album = QDir::current();
    if (QFileInfo(album.path()).isWritable()) {
        return album.filePath(u"tomorie.lock"_s);
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    const QByteArray key =
        QCryptographicHash::hash(album.canonicalPath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(folder).filePath(u"tomorie-"_s + QString::fromLatin1(key) + u".lock"_s);
}
