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
    TestMount(TestMount&& other) noexcept : m_folder(std::move(other.m_folder)) { other.m_folder.clear(); }
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;
    ~TestMount();

private:
    explicit TestMount(const QString& folder) : m_folder(folder) {}
    QString m_folder;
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
