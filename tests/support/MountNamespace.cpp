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
    if (qEnvironmentVariableIsSet(kMarker)) {
        return true;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kMarker), u"1"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(u"unshare"_s,
                {u"--mount"_s, u"--propagation"_s, u"private"_s, QCoreApplication::applicationFilePath(),
                 u"--gtest_filter="_s + QString::fromUtf8(test->test_suite_name()) + u'.' +
                     QString::fromUtf8(test->name())});
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "in a private mount namespace (needs root and unshare):\n"
        << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return false;
}

TestMount TestMount::Tmpfs(const QString& folder, qint64 bytes)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes);
    const int rc = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData());
    EXPECT_EQ(rc, 0) << folder.toStdString() << ": " << std::strerror(errno);
    return TestMount(folder);
}

TestMount TestMount::ReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    int rc = ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr);
    EXPECT_EQ(rc, 0) << folder.toStdString() << ": " << std::strerror(errno);
    rc = ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    EXPECT_EQ(rc, 0) << folder.toStdString() << ": " << std::strerror(errno);
    return TestMount(folder);
}

TestMount::~TestMount()
{
    if (!m_folder.isEmpty()) {
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
}

TempOnTmpfs::TempOnTmpfs(qint64 bytes) : m_previous(qgetenv("TMPDIR"))
{
    m_mount.emplace(TestMount::Tmpfs(m_dir.path(), bytes));
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
}

TempOnTmpfs::~TempOnTmpfs()
{
    if (m_previous.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", m_previous);
    }
    m_mount.reset();
}
