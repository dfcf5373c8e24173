#include "AppFixture.h"

#include "MountNamespace.h"

#include "app/BackupJob.h"
#include "app/Form_Options.h"
#include "backup/BackupTarget.h"
#include "platform/FolderChoice.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

using namespace Qt::StringLiterals;

namespace {

class BackupButtonTest : public AppTest {
protected:
    BackupButtonTest()
    {
        Zel_SetFolderChooser([this](const QString& caption) {
            asked << caption;
            return chosen;
        });
    }
    ~BackupButtonTest() override { Zel_SetFolderChooser({}); }
    // Presses バックアップ and waits for the backup to end.
    void press(Form_Options& form)
    {
        QSignalSpy started(BackupJob::Instance(), &BackupJob::Progressed);
        QSignalSpy finished(BackupJob::Instance(), &BackupJob::Finished);
        QTest::mouseClick(Find<QPushButton>(&form, u"cmdBackup"_s), Qt::LeftButton);
        // A quick run may be over before the click returns; its end still comes through the loop.
        if (!started.isEmpty() && finished.isEmpty()) {
            ASSERT_TRUE(finished.wait(60000));
        }
    }
    QStringList asked;
    QString chosen;
};

TEST_F(BackupButtonTest, TheLockHidesTheButtonAndRefusesTheBackup)
{
    G_Lock = 1;
    Form_Options form;
    form.show();
    auto* button = Find<QPushButton>(&form, u"cmdBackup"_s);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(button->isEnabled());
    // Code that presses it anyway finds the lock checked when the backup would start.
    QTemporaryDir target;
    chosen = target.path();
    form.cmdBackup_Click();
    EXPECT_FALSE(BackupJob::Instance()->Running());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target.filePath(u"zel.qmd"_s)));
    G_Lock = 0;
}

// The first press asks for the folder and remembers it once the backup is done; the next press
// asks nothing and updates the same backup.
TEST_F(BackupButtonTest, TheFirstPressAsksForTheFolderAndTheNextOnesUseIt)
{
    QTemporaryDir target;
    Form_Options form;
    form.show();
    auto* button = Find<QPushButton>(&form, u"cmdBackup"_s);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), u"バックアップ"_s);
    EXPECT_EQ(Find<QLabel>(&form, u"L_Backup"_s)->text(), u"バックアップ先はまだ決まっていません。"_s);

    chosen.clear(); // the user cancels the folder choice: nothing happens
    press(form);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(messages.texts().isEmpty());

    chosen = target.path();
    press(form);
    ASSERT_EQ(messages.shown.size(), 1u) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    EXPECT_TRUE(messages.shown[0].text.startsWith(u"バックアップが終わりました。"_s))
        << messages.shown[0].text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target.filePath(u"zel.qmd"_s)));
    EXPECT_EQ(Zel_ReadBackupSetting(album.path()).target, target.path());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(Find<QProgressBar>(&form, u"P_Backup"_s)->isVisible());
    EXPECT_TRUE(Find<QLabel>(&form, u"L_Backup"_s)->text().contains(QDir::toNativeSeparators(target.path())));

    messages.clear();
    asked.clear();
    press(form);
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(u"前回から変わった写真はありませんでした。"_s));
}

// A remembered folder that is gone (an unplugged disk) is reported, and another can be chosen.
TEST_F(BackupButtonTest, AMissingFolderOffersAnother)
{
    QTemporaryDir target;
    BackupSetting setting = Zel_ReadBackupSetting(album.path());
    setting.target = target.filePath(u"unplugged"_s);
    ASSERT_TRUE(Zel_SaveBackupSetting(album.path(), setting));
    Form_Options form;
    form.show();
    messages.answers = {MsgAnswer::No};
    press(form);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(u"が見つかりません。　別のフォルダを選びますか。"_s));
    EXPECT_TRUE(asked.isEmpty());

    messages.clear();
    messages.answers = {MsgAnswer::Yes};
    chosen = target.path();
    press(form);
    ASSERT_EQ(messages.shown.size(), 2u) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(messages.shown[1].icon, MsgIcon::Information);
    EXPECT_EQ(Zel_ReadBackupSetting(album.path()).target, target.path());
}

// A first backup that fails says there is no backup yet and that the folder will be asked for
// again; once one is done and remembered, a failed update says the last one is kept and the next
// press goes on from there.
TEST_F(BackupButtonTest, AFailedBackupSaysWhetherThereIsOneAndWhetherTheFolderIsKept)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    QTemporaryDir target;
    const TestMount stick = TestMount::Tmpfs(target.path(), 1 << 20);
    const auto picture = [](const QString& name, int bytes) {
        QFile file(u"workjpg/"_s + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'p'));
    };
    picture(u"big.jpg"_s, 2 << 20);
    Form_Options form;
    form.show();
    chosen = target.path();
    press(form);
    ASSERT_EQ(messages.shown.size(), 1u);
    const QString first = messages.shown[0].text;
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(first.contains(u"このフォルダには、まだバックアップがありません。"_s)) << first.toStdString();
    EXPECT_TRUE(first.contains(u"もう一度押したときに選んでください。"_s)) << first.toStdString();
    EXPECT_FALSE(first.contains(u"前回"_s) || first.contains(u"続きから"_s)) << first.toStdString();
    EXPECT_TRUE(Zel_ReadBackupSetting(album.path()).target.isEmpty());

    ASSERT_EQ(::mount(nullptr, QFile::encodeName(target.path()).constData(), "tmpfs", MS_REMOUNT, "size=8m"),
              0);
    messages.clear();
    press(form);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information) << messages.shown[0].text.toStdString();
    EXPECT_EQ(Zel_ReadBackupSetting(album.path()).target, target.path());

    picture(u"bigger.jpg"_s, 7 << 20);
    messages.clear();
    asked.clear();
    press(form);
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1u);
    const QString update = messages.shown[0].text;
    EXPECT_TRUE(update.contains(u"前回のバックアップはそのまま残っています。"_s)) << update.toStdString();
    EXPECT_TRUE(update.contains(u"もう一度押すと続きから行います。"_s)) << update.toStdString();
}

// A long backup path gives way at its beginning: the folder's own name stays in sight.
TEST_F(BackupButtonTest, TheFolderLabelKeepsTheEndOfALongPath)
{
    QTemporaryDir disk;
    const QString target =
        disk.filePath(u"家族の写真/とても長いフォルダの名前をつけたところ/もっと奥のフォルダ/"
                      u"さらに奥のフォルダ/トモリエのバックアップ"_s);
    ASSERT_TRUE(QDir().mkpath(target));
    BackupSetting setting = Zel_ReadBackupSetting(album.path());
    setting.target = target;
    ASSERT_TRUE(Zel_SaveBackupSetting(album.path(), setting));
    Form_Options form;
    form.show();
    const auto* label = Find<QLabel>(&form, u"L_Backup"_s);
    EXPECT_TRUE(label->text().startsWith(u"バックアップ先: …"_s)) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(u"フォルダ/トモリエのバックアップ"_s)) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_EQ(label->toolTip(), target);
}

} // namespace
