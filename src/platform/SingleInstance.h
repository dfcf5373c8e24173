#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Holds the lock that tells a second start of the program that one is already running.
// The lock is let go when the object dies; a lock left behind by a crashed run is taken over.
class Zel_InstanceLock {
public:
    explicit Zel_InstanceLock(const QString& path = DefaultPath());
    ~Zel_InstanceLock();
    Zel_InstanceLock(const Zel_InstanceLock&) = delete;
    Zel_InstanceLock& operator=(const Zel_InstanceLock&) = delete;

    // True when this object now holds the lock, false when another holder has it.
    bool TryAcquire();
    bool IsHeld() const;

    // tomorie.lock in the album folder (the current folder).
    static QString DefaultPath();

private:
    std::unique_ptr<QLockFile> m_file;
};
