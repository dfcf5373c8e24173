/*
 * Tests the main menu: its sixteen buttons, start-up, the access lock and the screens the menu
 * opens. start() points the single-instance lock at the test album and runs S_Load, which reads
 * the settings rows into the G_ globals and enables or disables buttons. Screens opened with exec
 * are handled by a DriveModal handler, which must be registered before the click that opens the
 * screen, because the click blocks until the screen closes. Printer tests swap in hooks for
 * listing printers and running the print dialog, and reset them afterwards.
 */
#include "AppFixture.h"

#include "app/Form_Menu.h"
#include "app/MenuLayout.h"
#include "db/Settings.h"
#include "platform/Printer.h"
#include "platform/SingleInstance.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString buttonName(int k)
{
    return u"Command1(%1)"_s.arg(k);
}

class MenuTest : public AppTest {
protected:
    // The menu after start-up, with its instance lock inside the test album.
    bool start()
    {
        // Keeps the instance lock file inside the test album, so a lock left by another run or
        // test cannot end this start-up.
        menu.SetInstanceLockPath(album.file(u"tomorie.lock"_s));
        return menu.S_Load();
    }
    QPushButton* button(int k) { return Find<QPushButton>(&menu, buttonName(k)); }

    void expectLocked(bool locked)
    {
        for (const MenuButtonSpec& spec : kMenuButtons) {
            // A button should be disabled only when the menu is locked and the button is in the
            // lock set; for example, the options button stays enabled while locked.
            const bool disabled = locked && F_InLockSet(spec.index);
            EXPECT_EQ(button(spec.index)->isEnabled(), !disabled) << "button " << spec.index;
        }
    }

    // Opens the lock screen from the menu and lets fn work on it.
    void throughLockScreen(std::function<void(QDialog*)> fn)
    {
        // Registered first: the click below runs the lock screen modally and does not return until
        // the handler has closed it.
        DriveModal(&menu, u"Form_トモリエロック"_s, std::move(fn));
        button(kButtonLock)->click();
    }

    // On the lock screen: chooses an option and confirms it with the right password.
    static void chooseAndConfirm(QDialog* lock, const QString& option)
    {
        Find<QRadioButton>(lock, option)->click();
        Find<QLineEdit>(lock, u"txtPassword"_s)->setText(u"fern"_s);
        Find<QPushButton>(lock, u"cmdOK"_s)->click();
    }

    Form_Menu menu;
};

TEST_F(MenuTest, BuildsSixteenButtonsInIndexOrder)
{
    EXPECT_EQ(menu.windowTitle(), u"トモリエ"_s);
    EXPECT_EQ(menu.objectName(), u"Form_トモリエ"_s);
    QWidget* w = button(0);
    // Assumes kMenuButtons lists index 0 first and the rest in index order, so each next widget in
    // the focus chain must be the next button.
    for (const MenuButtonSpec& spec : kMenuButtons) {
        QPushButton* b = button(spec.index);
        EXPECT_EQ(b->text(), QString::fromUtf16(spec.caption));
        EXPECT_TRUE(b->font().bold());
        EXPECT_EQ(b->font().pointSize(), 12);
        if (spec.index != 0) {
            w = w->nextInFocusChain();
            EXPECT_EQ(w, b) << "tab order at " << spec.index;
        }
    }
}

TEST_F(MenuTest, StartUpReadsEverySettingsRowAndLocks)
{
    WriteSettingsRow(1, u"ini_x= 3,ini_y= 3,ini_zoom= 1"_s);
    WriteSettingsRow(2, u"ini_x= 4,ini_y= 3,ini_zoom= 0,ini_speed= 5000,ini_repert= 1,ini_all= 2,"
                        "ini_coment= 1,ini_hosoku= 0"_s);
    WriteSettingsRow(3, u"ini_x=1"_s);

    ASSERT_TRUE(start());
    EXPECT_TRUE(menu.DatabaseOpen());
    const Int16 mirrors[] = {G_EditX,     G_EditY,      G_EditZoom, G_PlayX,      G_PlayY,      G_PlayZoom,
                             G_PlaySpeed, G_PlayRepert, G_PlayAll,  G_PlayComent, G_PlayHosoku, G_Lock};
    // The last value, 1, is G_Lock, read from row 3's ini_x; it is what makes expectLocked(true)
    // hold below.
    const Int16 expected[] = {3, 3, 1, 4, 3, 0, 5000, 1, 2, 1, 0, 1};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(mirrors[i], expected[i]) << "mirror " << i;
    }
    expectLocked(true);
    EXPECT_EQ(menu.focusWidget(), button(kButtonExtract));
}

TEST_F(MenuTest, UnlockedStartUpEnablesAllAndFocusesTheFirstButton)
{
    ASSERT_TRUE(start());
    expectLocked(false);
    EXPECT_EQ(menu.focusWidget(), button(0));
}

TEST_F(MenuTest, UnknownSettingsRowEndsStartUp)
{
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        // A settings row numbered 4 is one start-up does not accept: S_Load fails, the menu hides
        // and the database is closed again.
        ASSERT_TRUE(db.F_MDBInsert(u"初期値DB"_s, u"ini_no,ini_x"_s, u"4,1"_s));
    }
    EXPECT_FALSE(start());
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(menu.DatabaseOpen());
}

TEST_F(MenuTest, SecondInstanceEndsBeforeOpeningTheDatabase)
{
    WriteSettingsRow(3, u"ini_x=1"_s);
    Zel_InstanceLock running(album.file(u"tomorie.lock"_s));
    // With the lock already held, start() must fail. G_Lock staying 0 even though row 3 says 1
    // shows that the instance check runs before the settings are read.
    ASSERT_TRUE(running.TryAcquire());

    EXPECT_FALSE(start());
    EXPECT_FALSE(menu.DatabaseOpen());
    EXPECT_EQ(G_Lock, 0) << "the settings must not have been read";
}

TEST_F(MenuTest, LockStaysAppliedAfterAScreenClosesAndFocusGoesToExtraction)
{
    WriteSettingsRow(3, u"ini_x=1"_s);
    bool opened = false;
    // A screen that moves the focus about while it is open, as real screens do.
    menu.SetScreen(7, [&opened](QWidget* owner) {
        QDialog screen(owner);
        screen.setObjectName(u"Stub"_s);
        DriveModal(owner, u"Stub"_s, [](QDialog* d) { d->accept(); });
        screen.exec();
        opened = true;
    });
    ASSERT_TRUE(start());
    button(7)->setFocus();
    button(7)->click();

    EXPECT_TRUE(opened);
    expectLocked(true);
    EXPECT_EQ(menu.focusWidget(), button(kButtonExtract));
    EXPECT_EQ(button(kButtonExtract)->text(), u"アルバム抽出"_s);
}

TEST_F(MenuTest, OptionsStayReachableWhileLocked)
{
    WriteSettingsRow(3, u"ini_x=1"_s);
    ASSERT_TRUE(start());
    ASSERT_TRUE(button(kButtonOptions)->isEnabled());
    bool shown = false;
    DriveModal(&menu, u"Form_アルバムオプション"_s, [&shown](QDialog* d) {
        shown = d->isVisible();
        Find<QPushButton>(d, u"cmdCancel"_s)->click();
    });
    button(kButtonOptions)->click();
    EXPECT_TRUE(shown);
    expectLocked(true);
}

TEST_F(MenuTest, RightPasswordTurnsTheLockOffAtOnce)
{
    WriteSettingsRow(3, u"ini_x=1"_s);
    ASSERT_TRUE(start());
    // Option2 means unlock. The change reaches both G_Lock and settings row 3 before the click
    // returns, and the buttons are re-enabled at once.
    throughLockScreen([](QDialog* lock) { chooseAndConfirm(lock, u"Option2"_s); });
    EXPECT_EQ(G_Lock, 0);
    EXPECT_EQ(ReadSettingsRow(3).x, 0);
    expectLocked(false);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MenuTest, RightPasswordTurnsTheLockOn)
{
    ASSERT_TRUE(start());
    throughLockScreen([](QDialog* lock) { chooseAndConfirm(lock, u"Option1"_s); });
    EXPECT_EQ(G_Lock, 1);
    EXPECT_EQ(ReadSettingsRow(3).x, 1);
    expectLocked(true);
    EXPECT_EQ(menu.focusWidget(), button(kButtonExtract));
}

TEST_F(MenuTest, CancelOrWrongPasswordChangesNothing)
{
    const struct {
        const char* name;
        // A null pointer means the case types nothing and goes straight to Cancel; an empty string
        // means OK is pressed with an empty box.
        const char16_t* typed; // nullptr: cancel without OK
        QStringList messages;
    } cases[] = {
        {"cancel", nullptr, {}},
        {"wrong", u"Fern", {u"ﾊﾟｽﾜｰﾄﾞが正しくありません。もう一度入力してください !"_s}},
        {"empty", u"", {u"ﾊﾟｽﾜｰﾄﾞを入力してください !"_s}},
    };
    WriteSettingsRow(3, u"ini_x=1"_s);
    ASSERT_TRUE(start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        throughLockScreen([&c](QDialog* lock) {
            Find<QRadioButton>(lock, u"Option2"_s)->click();
            if (c.typed) {
                Find<QLineEdit>(lock, u"txtPassword"_s)->setText(QString::fromUtf16(c.typed));
                Find<QPushButton>(lock, u"cmdOK"_s)->click();
                EXPECT_TRUE(lock->isVisible()) << "the screen stays open";
            }
            Find<QPushButton>(lock, u"cmdCancel"_s)->click();
        });
        // G_LockNew follows the option clicked even though it was not confirmed, while G_Lock and
        // the stored row stay locked.
        EXPECT_EQ(G_LockNew, 0) << "the choice was made but not confirmed";
        EXPECT_EQ(G_Lock, 1);
        EXPECT_EQ(ReadSettingsRow(3).x, 1);
        expectLocked(true);
        EXPECT_EQ(messages.texts(), c.messages);
    }
}

TEST_F(MenuTest, ClosingTheWindowEndsLikeExit)
{
    const struct {
        const char* name;
        bool closeBox;
    } cases[] = {{"close box", true}, {"終了", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form_Menu m;
        m.SetInstanceLockPath(album.file(u"tomorie.lock"_s));
        ASSERT_TRUE(m.S_Load());
        m.show();
        if (c.closeBox) {
            // The close box and the exit button must both close the database.
            m.close();
        } else {
            Find<QPushButton>(&m, buttonName(kButtonExit))->click();
        }
        EXPECT_FALSE(m.isVisible());
        EXPECT_FALSE(m.DatabaseOpen());
    }
}

// A start after the program ended without closing the album checks it and says what it recovered;
// a start after a normal end does not. The album is marked open until the menu closes.
TEST_F(MenuTest, StartAfterAnUncleanEndRecoversUnrecordedPhotos)
{
    const struct {
        const char* name;
        bool leftOpen;
        int records;
    } cases[] = {{"after a normal end", false, 0}, {"after an unclean end", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A photo file with no record in the album. Only the start after an unclean end should
        // find it and record it.
        QDir().mkpath(u"00003/200005"_s);
        QFile photo(u"00003/200005/00001.JPG"_s);
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.close();
        if (c.leftOpen) {
            // The marker file left from a previous run is what marks the end as unclean. The menu
            // keeps it while open and deletes it on close.
            QFile mark(u"tomorie.open"_s);
            ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        }
        Form_Menu m;
        m.SetInstanceLockPath(album.file(u"tomorie.lock"_s));
        ASSERT_TRUE(m.S_Load());
        m.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(QFile::exists(u"tomorie.open"_s));
        Zel_DBAccess db;
        S_DBOpen(db);
        Zel_Recordset rec;
        ASSERT_TRUE(db.F_MDBSelect(rec, u"ka_syaid"_s, u"管理DB"_s, {}, {}));
        EXPECT_EQ(rec.RecordCount(), c.records);
        if (c.leftOpen) {
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts()[0].startsWith(u"前回トモリエが正しく終了しなかったため"_s));
            EXPECT_TRUE(messages.texts()[0].contains(u"写真 1 枚をアルバムに登録し直しました"_s));
            // The month in the message comes from the folder name: 200005 is reported as 2000年5月.
            EXPECT_TRUE(messages.texts()[0].contains(u"2000年5月"_s));
        } else {
            EXPECT_EQ(messages.texts(), QStringList{});
        }
        m.close();
        EXPECT_FALSE(QFile::exists(u"tomorie.open"_s));
    }
}

TEST_F(MenuTest, PrinterSetUpShowsThePageDialogOnTheSharedPrinter)
{
    QString title;
    bool toFile = true;
    bool selection = true;
    QPrinter* printer = nullptr;
    QString confirm;
    // A single listed printer lets the dialog run; the runner records what it was shown and
    // rejects, so nothing is printed.
    Zel_SetPrinterLister([] { return QStringList{u"PDF"_s}; });
    Zel_SetPrintDialogRunner([&](QPrintDialog& dialog) {
        title = dialog.windowTitle();
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            confirm = buttons->button(QDialogButtonBox::Ok)->text();
        }
        toFile = dialog.testOption(QAbstractPrintDialog::PrintToFile);
        selection = dialog.testOption(QAbstractPrintDialog::PrintSelection);
        printer = dialog.printer();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(start());
    button(kButtonPrinter)->click();
    // Resets both hooks to empty so later tests use the default printer listing and dialog.
    Zel_SetPrintDialogRunner({});
    Zel_SetPrinterLister({});

    EXPECT_EQ(title, u"ﾍﾟｰｼﾞ設定"_s);
    EXPECT_EQ(confirm, u"OK"_s) << "it sets up and prints nothing";
    EXPECT_FALSE(toFile);
    EXPECT_FALSE(selection);
    // The dialog must work on the shared printer object, so settings chosen here carry over to
    // later printing.
    EXPECT_EQ(printer, &Zel_Printer());
    EXPECT_TRUE(messages.shown.empty());
    expectLocked(false);
}

TEST_F(MenuTest, PrinterSetUpWithoutAPrinterSaysHowToAddOne)
{
    bool shown = false;
    Zel_SetPrinterLister([] { return QStringList(); });
    Zel_SetPrintDialogRunner([&](QPrintDialog&) {
        shown = true;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(start());
    button(kButtonPrinter)->click();
    Zel_SetPrintDialogRunner({});
    Zel_SetPrinterLister({});

    // With no printer listed, the dialog is not shown at all; instead an information message
    // explains how to add one.
    EXPECT_FALSE(shown) << "no empty list";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith(u"プリンタが設定されていません。"_s));
    EXPECT_TRUE(messages.shown[0].text.contains(u"プリンタを追加"_s));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
}

TEST_F(MenuTest, HelpOpensBesideTheMenuWithoutBlockingIt)
{
    ASSERT_TRUE(start());
    menu.show();
    button(kButtonHelp)->click();
    auto* help = menu.findChild<QWidget*>(u"HelpWindow"_s);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    // The help window is a separate, non-modal window and no modal widget is active, so the menu
    // stays usable while it is open.
    EXPECT_EQ(help->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    expectLocked(false);
    help->close();
}

TEST_F(MenuTest, VersionScreenShowsNameVersionAndCloses)
{
    ASSERT_TRUE(start());
    bool checked = false;
    DriveModal(&menu, u"Form_トモリエバージョン"_s, [&checked](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), u"トモリエバージョン"_s);
        EXPECT_EQ(Find<QLabel>(d, u"Label1"_s)->text(), u"トモリエ  Version 2.0.1"_s);
        EXPECT_FALSE(Find<QLabel>(d, u"lblDescription"_s)->text().isEmpty());
        EXPECT_FALSE(Find<QLabel>(d, u"picIcon"_s)->pixmap().isNull());
        EXPECT_FALSE(Find<QLabel>(d, u"Image1"_s)->pixmap().isNull());
        Find<QPushButton>(d, u"cmdOK"_s)->click();
        checked = !d->isVisible();
    });
    button(kButtonVersion)->click();
    EXPECT_TRUE(checked);
}

TEST_F(MenuTest, EnterPressesTheFocusedButton)
{
    ASSERT_TRUE(start());
    bool opened = false;
    DriveModal(&menu, u"Form_トモリエバージョン"_s, [&opened](QDialog* d) {
        opened = true;
        d->accept();
    });
    button(kButtonVersion)->setFocus();
    // Return on the focused button presses it even though the menu's buttons are not default
    // buttons.
    QTest::keyClick(button(kButtonVersion), Qt::Key_Return);
    EXPECT_TRUE(opened);
}

// Left-overs of a deleted album (its journal files) are no album: the menu starts without one and
// makes no database.
TEST_F(MenuTest, StaleJournalFilesWithoutTheAlbumAreNoAlbum)
{
    ASSERT_TRUE(QFile::remove(album.file(u"zel.qmd"_s)));
    // Journal files that still exist after their database is deleted are not treated as an album.
    // Start-up succeeds without opening a database and does not recreate one from them.
    for (const char16_t* suffix : {u"-wal", u"-shm"}) {
        QFile stale(album.file(u"zel.qmd"_s + QString::fromUtf16(suffix)));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(4096, '\x5a'));
    }
    EXPECT_TRUE(start());
    EXPECT_FALSE(menu.DatabaseOpen());
    EXPECT_FALSE(QFile::exists(album.file(u"zel.qmd"_s)));
    expectLocked(false);
}

} // namespace
