#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// Runs the current test once more in a child process inside a private mount namespace (unshare),
// where it may mount file systems without touching the machine's. Returns true in that child; in
// the test process it runs the child, fails the test with the child's output when the child
// failed, and returns false.
bool InPrivateMountNamespace();

// A file system mounted over a folder for as long as the object lives (inside the namespace).
class TestMount {
public:
    // A tmpfs of the given size.
    static TestMount Tmpfs(const QString& folder, qint64 bytes);
    // The folder bound over itself, read-only.
    static TestMount ReadOnly(const QString& folder);
    // A disk image of bytes made with a real file system ("exfat" or "ntfs"), as a USB stick is
    // formatted; MakeImage fails the test and returns false when it cannot.
    static bool MakeImage(const QString& image, qint64 bytes, const QString& type);
    // The image mounted over folder as the desktop mounts a stick: exFAT by the kernel through a loop
    // device, NTFS by ntfs-3g.
    static TestMount Image(const QString& image, const QString& folder, const QString& type);
    // A clean unmount, as ejecting the stick: everything written reaches the image. True on success.
    bool Unmount();
    TestMount(TestMount&& other) noexcept
        : m_folder(std::move(other.m_folder)), m_loop(std::move(other.m_loop))
    {
        other.m_folder.clear();
        other.m_loop.clear();
    }
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;
    ~TestMount();

private:
    explicit TestMount(const QString& folder, const QString& loop = {}) : m_folder(folder), m_loop(loop) {}
    QString m_folder;
    QString m_loop; // the loop device a FUSE file system was given, freed after it
};

// The temporary folder on a tmpfs of its own while the object lives: a fresh folder inside the
// usual one is mounted and named by TMPDIR, so the test program and its folders, which may live
// in the usual temporary folder, stay visible.
class TempOnTmpfs {
public:
    explicit TempOnTmpfs(qint64 bytes);
    ~TempOnTmpfs();
    TempOnTmpfs(const TempOnTmpfs&) = delete;
    TempOnTmpfs& operator=(const TempOnTmpfs&) = delete;

private:
    QTemporaryDir m_dir;
    std::optional<TestMount> m_mount;
    QByteArray m_previous;
};
