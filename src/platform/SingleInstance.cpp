#include "SingleInstance.h"

#include <QDir>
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

QString Zel_InstanceLock::DefaultPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return QDir(folder).filePath(u"tomorie.lock"_s);
}
