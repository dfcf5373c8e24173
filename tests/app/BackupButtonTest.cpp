#include "AppFixture.h"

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
        QSignalSpy finished(BackupJob::Instance(), &BackupJob::Finished);
        QTest::mouseClick(Find<QPushButton>(&form, u"cmdBackup"_s), Qt::LeftButton);
        if (BackupJob::Instance()->Running()) {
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

} // namespace
