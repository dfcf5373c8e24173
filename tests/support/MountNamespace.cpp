/*
 * Lets Linux-only tests mount file systems without touching the host. InPrivateMountNamespace
 * reruns the current test in a child started under unshare with private mount propagation, and an
 * environment marker tells the child it is already inside. The caller runs its body only where
 * this returns true. TestMount mounts a size-limited tmpfs, a read-only bind or a formatted image,
 * and unmounts on Unmount or, lazily, on destruction. TempOnTmpfs points TMPDIR at a fresh tmpfs
 * of a given size for its lifetime.
 */
#include "MountNamespace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

using namespace Qt::StringLiterals;

namespace {
constexpr const char* kMarker = "TOMORIE_IN_MOUNT_NAMESPACE";
}

bool InPrivateMountNamespace()
{
    // The child, started with the marker set, does the real work.
    if (qEnvironmentVariableIsSet(kMarker)) {
        return true;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kMarker), u"1"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Private propagation keeps mounts made in the child out of the host's namespace. The filter
    // reruns exactly the current test in the child.
    child.start(u"unshare"_s,
                {u"--mount"_s, u"--propagation"_s, u"private"_s, QCoreApplication::applicationFilePath(),
                 u"--gtest_filter="_s + QString::fromUtf8(test->test_suite_name()) + u'.' +
                     QString::fromUtf8(test->name())});
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "in a private mount namespace (needs root and unshare):\n"
        << output.toStdString();
    // Exactly one passing test must be reported, so a filter that matches nothing also fails.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    // The parent always returns false, so it skips the test body that the child has already run.
    return false;
}

TestMount TestMount::Tmpfs(const QString& folder, qint64 bytes)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes);
    // The size option is in bytes, so 1048576 gives "size=1048576". On failure the TestMount still
    // holds the folder.
    const int rc = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData());
    EXPECT_EQ(rc, 0) << folder.toStdString() << ": " << std::strerror(errno);
    return TestMount(folder);
}

TestMount TestMount::ReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // A folder is bound onto itself first, then that bind is remounted read-only, since the
    // read-only flag of a bind takes effect only on remount.
    int rc = ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr);
    EXPECT_EQ(rc, 0) << folder.toStdString() << ": " << std::strerror(errno);
    rc = ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    EXPECT_EQ(rc, 0) << folder.toStdString() << ": " << std::strerror(errno);
    return TestMount(folder);
}

bool TestMount::MakeImage(const QString& image, qint64 bytes, const QString& type)
{
    QFile file(image);
    // The image file is created and grown to the requested size before formatting.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(bytes)) {
        ADD_FAILURE() << "cannot make " << image.toStdString();
        return false;
    }
    file.close();
    QProcess mkfs;
    mkfs.setProcessChannelMode(QProcess::MergedChannels);
    if (type == u"ntfs"_s) {
        // -F lets mkfs.ntfs format a plain file and -Q skips zeroing. Every type gets the label
        // STICK.
        mkfs.start(u"mkfs.ntfs"_s, {u"-F"_s, u"-Q"_s, u"-L"_s, u"STICK"_s, image});
    } else {
        mkfs.start(u"mkfs."_s + type, {u"-L"_s, u"STICK"_s, image});
    }
    const bool made =
        mkfs.waitForFinished(60000) && mkfs.exitStatus() == QProcess::NormalExit && mkfs.exitCode() == 0;
    EXPECT_TRUE(made) << "mkfs." << type.toStdString()
                      << " (exfatprogs, ntfs-3g): " << mkfs.readAll().toStdString();
    return made;
}

namespace {
// Runs a tool for up to 60 s with its output merged. Any failure is recorded in the current test,
// and the trimmed output goes to output when asked for.
bool run(const QString& program, const QStringList& args, QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    const QByteArray said = process.readAll();
    EXPECT_TRUE(ok) << program.toStdString() << ' ' << args.join(u' ').toStdString() << ": "
                    << said.toStdString();
    if (output) {
        *output = said.trimmed();
    }
    return ok;
}
} // namespace

TestMount TestMount::Image(const QString& image, const QString& folder, const QString& type)
{
    QDir().mkpath(folder);
    if (type == u"ntfs"_s) {
        // NTFS is mounted through ntfs-3g. On failure an empty folder is kept, so nothing is
        // unmounted later.
        return TestMount(run(u"ntfs-3g"_s, {image, folder}) ? folder : QString());
    }
    QFile list(u"/proc/filesystems"_s);
    // When /proc/filesystems lists exfat, mount sets up the loop device itself.
    const bool inKernel = list.open(QIODevice::ReadOnly) && list.readAll().contains("\texfat\n");
    if (inKernel) {
        return TestMount(run(u"mount"_s, {u"-t"_s, type, u"-o"_s, u"loop"_s, image, folder}) ? folder
                                                                                             : QString());
    }
    // Without the kernel's driver, exfat-fuse: it wants a block device.
    QByteArray loop;
    // losetup -f --show takes a free loop device and prints its path, which becomes the device.
    if (!run(u"losetup"_s, {u"-f"_s, u"--show"_s, image}, &loop)) {
        return TestMount(QString());
    }
    const QString device = QString::fromLocal8Bit(loop);
    if (!run(u"mount.exfat-fuse"_s, {device, folder})) {
        // The loop device is detached again when the mount fails.
        run(u"losetup"_s, {u"-d"_s, device});
        return TestMount(QString());
    }
    return TestMount(folder, device);
}

bool TestMount::Unmount()
{
    // Nothing is mounted, or it was already unmounted.
    if (m_folder.isEmpty()) {
        return false;
    }
    // Not detached: umount returns once the file system (a FUSE one's process too) has written all.
    if (!run(u"umount"_s, {m_folder})) {
        return false;
    }
    // The folder is cleared only after umount succeeds, so a failed unmount is still detached by
    // the destructor.
    m_folder.clear();
    if (!m_loop.isEmpty()) {
        run(u"losetup"_s, {u"-d"_s, m_loop});
        m_loop.clear();
    }
    return true;
}

TestMount::~TestMount()
{
    // MNT_DETACH unmounts lazily and does not wait for open files.
    if (!m_folder.isEmpty()) {
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    if (!m_loop.isEmpty()) {
        QProcess::execute(u"losetup"_s, {u"-d"_s, m_loop});
    }
}

// TMPDIR's old value is kept as read, where an unset variable reads as null and differs from an
// empty one.
TempOnTmpfs::TempOnTmpfs(qint64 bytes) : m_previous(qgetenv("TMPDIR"))
{
    // The tmpfs is mounted over this object's own temporary folder, and TMPDIR then sends later
    // temporary files there.
    m_mount.emplace(TestMount::Tmpfs(m_dir.path(), bytes));
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
}

TempOnTmpfs::~TempOnTmpfs()
{
    // An unset TMPDIR is unset again rather than left empty.
    if (m_previous.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", m_previous);
    }
    // Unmounts the tmpfs through TestMount's destructor after TMPDIR is restored.
    m_mount.reset();
}
