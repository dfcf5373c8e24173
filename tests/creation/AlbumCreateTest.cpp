/*
 * Tests the album creation screen, Form_AlbumCreate. A source folder's pictures are shown in a
 * TileGrid, six tiles to a page, and each tile is marked 複写 or 移動, with a favourite flag. S_New
 * then registers the marked files into the album's store and 管理DB records. Open() replaces the
 * three input callbacks with no-ops, so no other screen opens unless a test sets its own;
 * ShowFolder waits for the grid's pageDrawn signal, and Press waits for it after paging or
 * registering. Also covered are keyboard and screen-reader use, the checks that refuse a
 * registration, turns stored with their records, and the SourceFolder helpers.
 */
#include "CreationFixture.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"

#include "creation/Form_AlbumCreate.h"
#include "input/TileGrid.h"
#include "store/SourceFolder.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Each file its own photo: the same bytes twice would be the same photo to the album.
void MakeJpeg(const QString& path, const QColor& colour = Qt::darkGreen)
{
    // Each image differs in 16 pixels on row 60, black or white by the bits of the path's hash, so
    // each file gets its own bytes.
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(colour);
    const size_t seed = qHash(path);
    for (int x = 0; x < 16; ++x) {
        image.setPixel(x * 10, 60, ((seed >> x) & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    // A failed ASSERT here ends only this helper; the calling test carries on.
    ASSERT_TRUE(image.save(path, "JPG")) << path.toStdString();
}

class AlbumCreate : public ::testing::Test {
protected:
    void SetUp() override { AddWhatsForSmallTiles({{3, u"花火"_s}}); }

    // n JPEGs named p00.jpg … in the source folder.
    void MakeSource(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Names are zero-padded to two digits (p00.jpg … p12.jpg), so name order is number
            // order.
            MakeJpeg(source.filePath(u"p%1.jpg"_s.arg(i, 2, 10, QChar(u'0'))));
        }
    }

    Form_AlbumCreate* Open()
    {
        // Each call builds a new form, destroying the previous one, with the three callbacks that
        // open other screens replaced by no-ops.
        form = std::make_unique<Form_AlbumCreate>(nullptr);
        form->openCommonInput = [](QWidget*) {};
        form->openIndividualInput = [](QWidget*) {};
        form->openWhatRegister = [](QWidget*) {};
        form->show();
        return form.get();
    }

    void ShowFolder(const QString& folder)
    {
        // The spy is created before ShowFolder, so a pageDrawn sent during the call is still
        // caught.
        QSignalSpy drawn(grid(), &TileGrid::pageDrawn);
        form->ShowFolder(folder);
        WaitDrawn(drawn);
    }

    void WaitDrawn(QSignalSpy& drawn)
    {
        // A signal already caught is not waited for again; otherwise the test waits up to 10
        // seconds and fails if none comes.
        if (drawn.isEmpty()) {
            ASSERT_TRUE(drawn.wait(10000));
        }
    }

    void Press(const QString& name)
    {
        QSignalSpy drawn(grid(), &TileGrid::pageDrawn);
        auto* b = Find<QPushButton>(form.get(), name);
        // A disabled button fails the test instead of being a silent no-op.
        ASSERT_TRUE(b->isEnabled()) << name.toStdString();
        b->click();
        // Only paging and registering redraw the page, so only these wait.
        if (name == u"B_Next"_s || name == u"B_Back"_s || name == u"S_New"_s) {
            WaitDrawn(drawn);
        }
    }

    bool Enabled(const QString& name) { return Find<QWidget>(form.get(), name)->isEnabled(); }
    TileGrid* grid() { return form->findChild<TileGrid*>(u"TileGrid"_s); }
    // A tile's picture carries its file name as the tooltip; k counts tiles on the current page
    // from 0.
    QString Tip(int k) { return Find<QLabel>(form.get(), u"Image1(%1)"_s.arg(k))->toolTip(); }
    bool TileShown(int k) { return Find<QWidget>(form.get(), u"Frame2(%1)"_s.arg(k))->isVisible(); }

    void ChooseWhatAndDate() { ::ChooseWhatAndDate(form.get()); }

    TestAlbum album;
    MessageRecorder messages;
    QTemporaryDir source;
    std::unique_ptr<Form_AlbumCreate> form;
};

TEST_F(AlbumCreate, FolderWithoutPicturesOffersNothingToMark)
{
    Open();
    // The only file is notes.txt, which is not a picture, so every action button stays disabled
    // and tile 0 is hidden.
    QFile(source.filePath(u"notes.txt"_s)).open(QIODevice::WriteOnly);
    form->ShowFolder(source.path());
    for (const char16_t* name : {u"B_Copy", u"B_Move", u"B_Cancel", u"B_Next", u"B_Back", u"S_New"}) {
        EXPECT_FALSE(Enabled(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
    }
    EXPECT_FALSE(TileShown(0));
}

// Enter in the folder tree stays with the tree: it used to reach the screen's first button and open
// the common input.
TEST_F(AlbumCreate, EnterInTheFolderTreeOpensNoOtherScreen)
{
    Open();
    MakeSource(2);
    ShowFolder(source.path());
    int opened = 0;
    form->openCommonInput = [&](QWidget*) { ++opened; };
    auto* tree = form->findChild<QTreeView*>(u"Dir1"_s);
    ASSERT_NE(tree, nullptr);
    tree->setFocus();
    // Both Return and Enter are sent; neither may run openCommonInput, and the form's folder stays
    // the source folder.
    QTest::keyClick(tree, Qt::Key_Return);
    QTest::keyClick(tree, Qt::Key_Enter);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(form->Folder(), QDir(source.path()).absolutePath());
}

// Return acts on the focused control only: it used to press the screen's first button,
// 顔から人を提案, from a tile's 回す and every control that does not take Return itself.
TEST_F(AlbumCreate, ReturnActsOnTheFocusedControlOnly)
{
    MakeSource(2);
    Open();
    ShowActive(form.get());
    ShowFolder(source.path());
    int opened = 0;
    form->openCommonInput = [&opened](QWidget*) { ++opened; };
    form->openIndividualInput = [&opened](QWidget*) { ++opened; };
    form->openWhatRegister = [&opened](QWidget*) { ++opened; };
    // Each time tile 0's turn menu is about to show, a zero-delay timer closes it with Escape and
    // the opening is counted, so a menu opened by a key does not stay open.
    QMenu* turnMenu = Find<QToolButton>(form.get(), u"S_Turn(0)"_s)->menu();
    int menus = 0;
    QObject::connect(turnMenu, &QMenu::aboutToShow, turnMenu, [&menus, turnMenu] {
        ++menus;
        QTimer::singleShot(0, turnMenu, [turnMenu] { QTest::keyClick(turnMenu, Qt::Key_Escape); });
    });
    struct Case {
        const char16_t* focus;
        Qt::Key key;
        int menus; // the turn menu opened
    };
    // Only the turn button opens its menu, by Enter, Return or Space; on the other controls Return
    // gives no message, opens no screen, and leaves focus where it was.
    for (const Case& c : {Case{u"S_Turn(0)", Qt::Key_Enter, 1}, Case{u"S_Turn(0)", Qt::Key_Return, 1},
                          Case{u"S_Turn(0)", Qt::Key_Space, 1}, Case{u"Option1(0)", Qt::Key_Return, 0},
                          Case{u"お気に入り(0)", Qt::Key_Return, 0}, Case{u"T_YY", Qt::Key_Return, 0},
                          Case{u"C_Ba", Qt::Key_Enter, 0}, Case{u"L_CpMv_List", Qt::Key_Return, 0}}) {
        const QString name = QString::fromUtf16(c.focus);
        SCOPED_TRACE(name.toStdString() + " key " + std::to_string(int(c.key)));
        menus = 0;
        // To the control itself: a closed menu leaves no active window here, with no window manager.
        QWidget* control = Find<QWidget>(form.get(), name);
        control->setFocus();
        QTest::keyClick(control, c.key);
        QApplication::processEvents();
        EXPECT_EQ(menus, c.menus);
        EXPECT_EQ(messages.texts(), QStringList{});
        EXPECT_EQ(opened, 0);
        ASSERT_NE(form->focusWidget(), nullptr);
        EXPECT_EQ(form->focusWidget()->objectName(), name);
    }
    // A focused button still takes Return.
    QWidget* button = Find<QWidget>(form.get(), u"B_FaceProposals"_s);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    // With nothing marked, B_FaceProposals answers with its message, which shows that Return
    // reached it.
    EXPECT_EQ(messages.texts(), QStringList{u"人を提案する写真に、複写か移動の印を付けて下さい。"_s});
}

TEST_F(AlbumCreate, PagesOfThreeByTwoOverThirteenFiles)
{
    MakeSource(13);
    Open();
    // Thirteen files give pages at 0, 6 and 12; B_Back moves toward the end of the folder and
    // B_Next toward its start, and the last page shows a single tile.
    ShowFolder(source.path());
    EXPECT_EQ(form->Files().size(), 13);
    EXPECT_EQ(Tip(0), u"p00.jpg"_s);
    EXPECT_FALSE(Enabled(u"B_Next"_s));
    EXPECT_TRUE(Enabled(u"B_Back"_s));
    EXPECT_TRUE(Enabled(u"B_Move"_s)) << "a folder outside the album can be moved from";
    Press(u"B_Back"_s);
    EXPECT_EQ(form->PageTop(), 6);
    EXPECT_EQ(Tip(0), u"p06.jpg"_s);
    Press(u"B_Back"_s);
    EXPECT_EQ(form->PageTop(), 12);
    EXPECT_TRUE(TileShown(0));
    EXPECT_FALSE(TileShown(1));
    EXPECT_FALSE(Enabled(u"B_Back"_s));
    EXPECT_TRUE(Enabled(u"B_Next"_s));
    Press(u"B_Next"_s);
    EXPECT_EQ(form->PageTop(), 6);
}

TEST_F(AlbumCreate, ExactlyOnePageHasNoPaging)
{
    // Six files fill one page exactly, so both paging buttons are disabled and tile 5 shows.
    MakeSource(6);
    Open();
    ShowFolder(source.path());
    EXPECT_FALSE(Enabled(u"B_Back"_s));
    EXPECT_FALSE(Enabled(u"B_Next"_s));
    EXPECT_TRUE(TileShown(5));
}

TEST_F(AlbumCreate, MarksColoursAndThePendingList)
{
    MakeSource(3);
    Open();
    ShowFolder(source.path());
    auto* fav1 = Find<QCheckBox>(form.get(), u"お気に入り(1)"_s);
    fav1->click(); // お気に入り on a 解除 tile marks it 複写
    EXPECT_TRUE(Find<QRadioButton>(form.get(), u"Option1(1)"_s)->isChecked());
    // Option2 marks 移動; the pending list holds mark=name entries, with お気に入り added for a
    // favourite.
    Find<QRadioButton>(form.get(), u"Option2(2)"_s)->click();
    EXPECT_EQ(ListTexts(Find<QListWidget>(form.get(), u"L_CpMv_List"_s)),
              (QStringList{u"複写=p01.jpg お気に入り"_s, u"移動=p02.jpg"_s}));
    EXPECT_TRUE(Enabled(u"S_New"_s));
    // B_Cancel clears every mark, the list and the favourites, which disables S_New.
    Press(u"B_Cancel"_s);
    EXPECT_TRUE(ListTexts(Find<QListWidget>(form.get(), u"L_CpMv_List"_s)).isEmpty());
    EXPECT_FALSE(fav1->isChecked());
    EXPECT_FALSE(Enabled(u"S_New"_s));
}

// From a what, a date, marks, favourites, a common title and one photo's own date to files in the
// store and one record each; moved sources are gone, copied ones stay.
TEST_F(AlbumCreate, RegistersMarkedFilesEndToEnd)
{
    // Names in mixed case and one with a blank; f.emf, copied from the test data, adds a picture
    // that is not a JPEG.
    const QStringList names = {u"a.jpg"_s, u"B.JPG"_s, u"c.Jpg"_s, u"d d.jpg"_s, u"e.jpg"_s};
    for (const QString& n : names) {
        MakeJpeg(source.filePath(n));
    }
    QFile::copy(QString::fromUtf8(TOMORIE_SOURCE_DIR "/tests/data/FLOWER.EMF"), source.filePath(u"f.emf"_s));
    Open();
    ShowFolder(source.path());
    ASSERT_EQ(form->Files(),
              (QStringList{u"a.jpg"_s, u"B.JPG"_s, u"c.Jpg"_s, u"d d.jpg"_s, u"e.jpg"_s, u"f.emf"_s}));
    ChooseWhatAndDate();
    // The common input callback sets the common title through its global.
    form->openCommonInput = [](QWidget*) { G_CommonTitle = u"夏祭り"_s; };
    Press(u"S_Kyotuu_Add"_s);
    // One photo gets its own date through the individual input.
    form->openIndividualInput = [](QWidget*) {
        G_PhotoYY[G_PhotoIndex] = u"2019"_s;
        G_PhotoMM[G_PhotoIndex] = u"12"_s;
        G_PhotoDD[G_PhotoIndex] = u"24"_s;
    };
    QTest::mouseClick(Find<QLabel>(form.get(), u"Image1(3)"_s), Qt::LeftButton);
    EXPECT_EQ(G_PhotoName, u"d d.jpg"_s) << "a name with a blank reaches the input whole";

    // Marks: tile 0 copy with favourite, tile 1 move, tile 3 copy, tile 5 move; tiles 2 and 4 stay
    // unmarked.
    Find<QRadioButton>(form.get(), u"Option1(0)"_s)->click();
    Find<QCheckBox>(form.get(), u"お気に入り(0)"_s)->click();
    Find<QRadioButton>(form.get(), u"Option2(1)"_s)->click();
    Find<QRadioButton>(form.get(), u"Option1(3)"_s)->click();
    Find<QRadioButton>(form.get(), u"Option2(5)"_s)->click();
    // The move question is answered Yes in advance.
    messages.answers = {MsgAnswer::Yes};
    Press(u"S_New"_s);
    ASSERT_EQ(messages.texts(), QStringList{u"移動すると、元のファイルは無くなります。　続行しますか。"_s});

    Zel_DBAccess db;
    S_DBOpen(db);
    // Records are numbered in tile order (a, B, d d, f.emf); only d d.jpg goes under 201912 with
    // day 24, and every record carries 夏祭り.
    EXPECT_EQ(Records(db), (QStringList{
                               u"00003/201912/00003.JPG 24 fav=0 夏祭り 00000"_s,
                               u"00003/202005/00001.JPG 03 fav=1 夏祭り 00000"_s,
                               u"00003/202005/00002.JPG 03 fav=0 夏祭り 00000"_s,
                               u"00003/202005/00004.EMF 03 fav=0 夏祭り 00000"_s,
                           }));
    // The moved B.JPG and f.emf are gone from the source, and the copied files remain.
    EXPECT_EQ(FolderFiles(source.path()), (QStringList{u"a.jpg"_s, u"c.Jpg"_s, u"d d.jpg"_s, u"e.jpg"_s}));
    EXPECT_TRUE(Find<QLabel>(form.get(), u"L_Label(0)"_s)->isVisible());
    EXPECT_FALSE(Find<QLabel>(form.get(), u"L_Label(2)"_s)->isVisible());
    EXPECT_FALSE(Enabled(u"S_New"_s));
    // 全て複写 after registering leaves the registered files out.
    Press(u"B_Copy"_s);
    // Registered tile 0 reads "2", while the unregistered tile 2 reads "0".
    EXPECT_EQ(form->FileMarks()[0].Mark, u"2"_s);
    EXPECT_EQ(form->FileMarks()[2].Mark, u"0"_s);
}

// A screen reader's toggle on a tile's お気に入り or option does what a click does: the photo is
// marked, listed and registered so.
TEST_F(AlbumCreate, TileTogglesThroughTheAccessibleActionMarkAsAClick)
{
    MakeSource(3);
    Open();
    ShowFolder(source.path());
    // Runs the accessible toggle action on a named tile control, then lets its events run.
    auto toggle = [this](const QString& name) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Find<QWidget>(form.get(), name));
        ASSERT_NE(iface->actionInterface(), nullptr);
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QApplication::processEvents();
    };
    toggle(u"お気に入り(0)"_s);
    toggle(u"Option2(1)"_s);
    // Mark "0" is 複写 and "1" is 移動, as the pending list below shows.
    EXPECT_EQ(form->FileMarks()[0].Mark, u"0"_s) << "お気に入り marks the photo 複写";
    EXPECT_EQ(form->FileMarks()[0].Fav, u"1"_s);
    EXPECT_EQ(form->FileMarks()[1].Mark, u"1"_s);
    EXPECT_EQ(ListTexts(Find<QListWidget>(form.get(), u"L_CpMv_List"_s)),
              (QStringList{u"複写=p00.jpg お気に入り"_s, u"移動=p01.jpg"_s}));
    ChooseWhatAndDate();
    messages.answers = {MsgAnswer::Yes};
    Press(u"S_New"_s);
    Zel_DBAccess db;
    S_DBOpen(db);
    const QStringList records = Records(db);
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].startsWith(u"00003/202005/00001.JPG 03 fav=1"_s)) << records[0].toStdString();
    EXPECT_TRUE(records[1].startsWith(u"00003/202005/00002.JPG 03 fav=0"_s)) << records[1].toStdString();
}

// On opening, the tree shows the working folder chosen and in sight, however the folders above it
// arrive; the era-year list shows the current year.
TEST_F(AlbumCreate, OpensWithTheChosenFolderInSightAndTheCurrentEraYear)
{
    Open();
    auto* tree = Find<QTreeView>(form.get(), u"Dir1"_s);
    // True once the current index is valid and the centre of its row lies inside the viewport.
    auto inSight = [tree] {
        const QModelIndex chosen = tree->currentIndex();
        const QRect r = tree->visualRect(chosen);
        return chosen.isValid() && r.isValid() && tree->viewport()->rect().contains(r.center());
    };
    // The tree fills over time, so it is polled for up to 10 seconds, then checked again after 300
    // ms in case a later fill scrolls it away.
    EXPECT_TRUE(QTest::qWaitFor(inSight, 10000));
    QTest::qWait(300);
    EXPECT_TRUE(inSight()) << "still in sight once the tree has filled";
    EXPECT_EQ(form->Folder(), QDir::currentPath());
    auto* era = Find<QComboBox>(form.get(), u"C_Gengou"_s);
    ASSERT_GT(era->count(), 0);
    // The era list starts at index 0 while the year box stays empty.
    EXPECT_EQ(era->currentIndex(), 0);
    EXPECT_TRUE(Find<QLineEdit>(form.get(), u"T_YY"_s)->text().isEmpty()) << "shown, not chosen";
}

// Tab runs as the screen reads: the date, なに, drive and folders, the pending list, tile by tile,
// then the button row; Enter on a tile's picture opens its individual input.
TEST_F(AlbumCreate, TabReadsTheScreenAndEnterOpensATile)
{
    MakeSource(2);
    Open();
    ShowActive(form.get());
    ShowFolder(source.path());
    ChooseWhatAndDate();
    Find<QWidget>(form.get(), u"C_Gengou"_s)->setFocus(Qt::TabFocusReason);
    // Tabs from C_Gengou until S_End, capped at 60 steps so that a cycle in the order cannot hang
    // the test.
    QStringList order{QApplication::focusWidget()->objectName()};
    while (order.size() < 60 && order.last() != u"S_End"_s) {
        Key(Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // Each tile: its picture, its turn menu, its options, its favourite.
    EXPECT_EQ(order, (QStringList{u"C_Gengou"_s,     u"T_YY"_s,          u"T_MM"_s,
                                  u"T_DD"_s,         u"C_Ba"_s,          u"Drive1"_s,
                                  u"Dir1"_s,         u"L_CpMv_List"_s,   u"B_FaceProposals"_s,
                                  u"S_TurnMarked"_s, u"Image1(0)"_s,     u"S_Turn(0)"_s,
                                  u"Option1(0)"_s,   u"お気に入り(0)"_s, u"Image1(1)"_s,
                                  u"S_Turn(1)"_s,    u"Option1(1)"_s,    u"お気に入り(1)"_s,
                                  u"S_Kyotuu_Add"_s, u"S_Ba_Add"_s,      u"B_Copy"_s,
                                  u"B_Move"_s,       u"B_Cancel"_s,      u"S_End"_s}));
    int opened = -1;
    form->openIndividualInput = [&opened](QWidget*) { opened = G_PhotoIndex; };
    // On tile 1's picture, Return and then Space each open the individual input with G_PhotoIndex
    // at 1.
    ASSERT_TRUE(TabTo(u"Image1(1)"_s));
    Key(Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(G_PhotoName, u"p01.jpg"_s);
    opened = -1;
    Key(Qt::Key_Space);
    EXPECT_EQ(opened, 1);
}

TEST_F(AlbumCreate, MoreThanFiftyPersonsWithTheCommonOnesIsRefusedBeforeAnythingIsPlaced)
{
    MakeSource(3);
    Open();
    ShowFolder(source.path());
    ChooseWhatAndDate();
    // Photo 1 has thirty persons of its own and thirty common ones; photo 0 fits.
    for (int k = 0; k < 30; ++k) {
        // Photo k's persons start at k * (kMaxPersons + 1) in the shared array; photo 1 gets ids 1
        // to 30, and the common list gets 100 to 129.
        G_PhotoPersons[1 * (kMaxPersons + 1) + k] = Int16(1 + k);
        G_CommonPersons[k] = Int16(100 + k);
    }
    G_PhotoPersonCount[1] = 30;
    G_CommonPersonCount = 30;
    Find<QRadioButton>(form.get(), u"Option1(0)"_s)->click();
    Find<QRadioButton>(form.get(), u"Option2(1)"_s)->click();
    // Clicked directly, because Press would wait for a pageDrawn that a refusal need not send.
    Find<QPushButton>(form.get(), u"S_New"_s)->click();
    ASSERT_EQ(messages.texts(),
              QStringList{
                  u"だれ？は５０人までです。次の写真は共通のだれ？を加えると５０人を超えます。\np01.jpg"_s});
    Zel_DBAccess db;
    S_DBOpen(db);
    EXPECT_TRUE(Records(db).isEmpty());
    EXPECT_EQ(FolderFiles(source.path()), (QStringList{u"p00.jpg"_s, u"p01.jpg"_s, u"p02.jpg"_s}));
    EXPECT_FALSE(QDir(u"00003"_s).exists()) << "no folder made either";
    EXPECT_TRUE(Enabled(u"S_New"_s));
    // Without the common persons the same photo is registered with its thirty.
    G_CommonPersonCount = 0;
    G_CommonPersons.fill(0);
    messages.answers = {MsgAnswer::Yes};
    Press(u"S_New"_s);
    EXPECT_EQ(Records(db).size(), 2);
}

TEST_F(AlbumCreate, FileGoneBeforeRegisteringIsReportedAndKeepsItsMark)
{
    MakeSource(2);
    Open();
    ShowFolder(source.path());
    ChooseWhatAndDate();
    // Both files are marked copy, then p01.jpg is deleted before S_New: one message names it, p00
    // registers and is done, and p01 keeps mark "0" without being done.
    Press(u"B_Copy"_s);
    QFile::remove(source.filePath(u"p01.jpg"_s));
    Press(u"S_New"_s);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.texts().front().contains(u"p01.jpg"_s)) << messages.texts().front().toStdString();
    EXPECT_TRUE(form->FileMarks()[0].Done);
    EXPECT_FALSE(form->FileMarks()[1].Done);
    EXPECT_EQ(form->FileMarks()[1].Mark, u"0"_s);
    EXPECT_FALSE(Find<QLabel>(form.get(), u"L_Label(1)"_s)->isVisible());
    Zel_DBAccess db;
    S_DBOpen(db);
    EXPECT_EQ(Records(db).size(), 1);
}

// Marked files no screen can show (a JPEG cut short, a text named .jpg) are named and asked about
// before anything is stored: No registers the others and leaves these marked; Yes stores them too.
TEST_F(AlbumCreate, FilesThatCannotBeShownAreNamedAndAskedAbout)
{
    MakeSource(2);
    QFile whole(source.filePath(u"p01.jpg"_s));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // cut.jpg holds the first half of a real JPEG and text.jpg holds plain text; both end in .jpg,
    // so both are listed.
    const QByteArray cut = whole.readAll().left(whole.size() / 2);
    whole.close();
    for (const auto& [name, bytes] :
         {std::pair{u"cut.jpg"_s, cut}, std::pair{u"text.jpg"_s, QByteArray("a note")}}) {
        QFile file(source.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Open();
    ShowFolder(source.path());
    ASSERT_EQ(form->Files(), (QStringList{u"cut.jpg"_s, u"p00.jpg"_s, u"p01.jpg"_s, u"text.jpg"_s}));
    ChooseWhatAndDate();
    Press(u"B_Copy"_s);
    const QString question =
        u"次のファイルは写真として表示できません。　このまま登録しますか。\ncut.jpg\ntext.jpg"_s;

    // No registers only p00 and p01 (2 records); the two files that cannot be shown stay marked
    // and not done, and S_New stays enabled for them.
    messages.answers = {MsgAnswer::No};
    Press(u"S_New"_s);
    EXPECT_EQ(messages.texts(), QStringList{question});
    Zel_DBAccess db;
    S_DBOpen(db);
    EXPECT_EQ(Records(db).size(), 2);
    for (const int k : {0, 3}) {
        EXPECT_FALSE(form->FileMarks()[k].Done) << k;
        EXPECT_EQ(form->FileMarks()[k].Mark, u"0"_s) << k;
    }
    EXPECT_TRUE(form->FileMarks()[1].Done);
    EXPECT_TRUE(Enabled(u"S_New"_s));

    messages.shown.clear();
    // A second S_New asks the same question, and Yes stores the two remaining files, making 4
    // records.
    messages.answers = {MsgAnswer::Yes};
    Press(u"S_New"_s);
    EXPECT_EQ(messages.texts(), QStringList{question});
    EXPECT_EQ(Records(db).size(), 4);
    EXPECT_TRUE(form->FileMarks()[0].Done);
    EXPECT_TRUE(form->FileMarks()[3].Done);
}

TEST_F(AlbumCreate, RegisteringFromTheSecondPageRedrawsIt)
{
    // With 8 files the second page starts at 6, so tile 1 there is p07; registering it redraws the
    // page at 6 with its label.
    MakeSource(8);
    Open();
    ShowFolder(source.path());
    ChooseWhatAndDate();
    Press(u"B_Back"_s);
    Find<QRadioButton>(form.get(), u"Option1(1)"_s)->click();
    Press(u"S_New"_s);
    EXPECT_EQ(form->PageTop(), 6);
    EXPECT_TRUE(Find<QLabel>(form.get(), u"L_Label(1)"_s)->isVisible());
    EXPECT_EQ(Find<QLabel>(form.get(), u"L_Label(1)"_s)->text(), u"複写・移動済み"_s);
    EXPECT_TRUE(Enabled(u"B_Next"_s));
    EXPECT_FALSE(Enabled(u"B_Back"_s));
}

TEST_F(AlbumCreate, NothingMarkedAndMissingValuesAreRefusedInOrder)
{
    MakeSource(1);
    Open();
    ShowFolder(source.path());
    Find<QRadioButton>(form.get(), u"Option1(0)"_s)->click();
    Find<QPushButton>(form.get(), u"S_New"_s)->click();
    Find<QLineEdit>(form.get(), u"T_YY"_s)->setText(u"2020"_s);
    Find<QLineEdit>(form.get(), u"T_MM"_s)->setText(u"2"_s);
    Find<QLineEdit>(form.get(), u"T_DD"_s)->setText(u"30"_s);
    Find<QPushButton>(form.get(), u"S_New"_s)->click();
    auto* ba = Find<QComboBox>(form.get(), u"C_Ba"_s);
    ba->setCurrentIndex(1);
    Q_EMIT ba->activated(1);
    Find<QPushButton>(form.get(), u"S_New"_s)->click();
    EXPECT_EQ(messages.texts(), (QStringList{u"いつ？を正しく入力して下さい。"_s,
                                             u"なに？を選択して下さい。"_s, u"日付に誤りがあります。"_s}));
}

TEST(SourceFolder, InsideTheAlbumIsAPathQuestion)
{
    // The album folder, its subfolder and a link to that subfolder count as inside; a sibling
    // whose name starts with the album's name, and the parent folder, do not.
    QTemporaryDir root;
    const QString album = root.filePath(u"トモリエ"_s);
    QDir().mkpath(album + u"/sub"_s);
    QDir().mkpath(root.filePath(u"トモリエ2"_s));
    QFile::link(album + u"/sub"_s, root.filePath(u"link"_s));
    struct Case {
        QString folder;
        bool inside;
    };
    const Case cases[] = {
        {album, true},
        {album + u"/sub"_s, true},
        {root.filePath(u"トモリエ2"_s), false},
        {root.filePath(u"link"_s), true},
        {root.path(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zel_IsInsideFolder(c.folder, album), c.inside) << c.folder.toStdString();
    }
}

TEST(SourceFolder, PicturesInAnyLetterCaseInNameOrder)
{
    QTemporaryDir dir;
    for (const char16_t* name : {u"b.JPG", u"A.jpg", u"c.Gif", u"d.txt", u"e.emf", u"f.jpeg"}) {
        QFile(dir.filePath(QString::fromUtf16(name))).open(QIODevice::WriteOnly);
    }
    // The ';'-separated patterns match in any letter case; .txt and .jpeg are not in the list, and
    // the results come back sorted by name.
    EXPECT_EQ(Zel_PictureFiles(dir.path(), u"*.BMP;*.ICO;*.EMF;*.JPG;*.GIF"_s),
              (QStringList{u"A.jpg"_s, u"b.JPG"_s, u"c.Gif"_s, u"e.emf"_s}));
}

} // namespace

namespace {

// A folder of 10,000 pictures: the first page comes up, and marking every file reaches them all
// (counts and indexes are plain int, past 16 bits' 32,767 as well in the store's own tests).
TEST_F(AlbumCreate, TenThousandFilesShowTheirFirstPageAndMarkAll)
{
    // 10,000 empty files, of which only f00000.jpg is then made a real picture: the first tile
    // draws, and the second, being empty, has no pixmap.
    for (int i = 0; i < 10000; ++i) {
        QFile(source.filePath(u"f%1.jpg"_s.arg(i, 5, 10, QChar(u'0')))).open(QIODevice::WriteOnly);
    }
    MakeJpeg(source.filePath(u"f00000.jpg"_s));
    Open();
    ShowFolder(source.path());
    EXPECT_EQ(form->Files().size(), 10000);
    EXPECT_EQ(Tip(0), u"f00000.jpg"_s);
    EXPECT_FALSE(Find<QLabel>(form.get(), u"Image1(0)"_s)->pixmap().isNull());
    EXPECT_TRUE(Find<QLabel>(form.get(), u"Image1(1)"_s)->pixmap().isNull()) << "an empty file shows nothing";
    // B_Copy marks all 10,000 files, each of them listed, the last with "0".
    Press(u"B_Copy"_s);
    EXPECT_EQ(Find<QListWidget>(form.get(), u"L_CpMv_List"_s)->count(), 10000);
    EXPECT_EQ(form->FileMarks()[9999].Mark, u"0"_s);
    Press(u"B_Back"_s);
    EXPECT_EQ(form->PageTop(), 6);
}

} // namespace

// A photo turned before it is registered goes in with its turn in its record, byte for byte as its file;
// browsed again, it is drawn with that turn.
TEST_F(AlbumCreate, TurnsGivenBeforeRegisteringGoIntoTheRecords)
{
    MakeSource(4);
    Open();
    ShowFolder(source.path());
    ChooseWhatAndDate();
    // Triggers the action at the given index of a turn menu and waits for the redraw.
    const auto choose = [this](const QString& button, int action) {
        QSignalSpy drawn(grid(), &TileGrid::pageDrawn);
        Find<QAbstractButton>(form.get(), button)->findChild<QMenu*>()->actions().at(action)->trigger();
        WaitDrawn(drawn);
    };
    choose(u"S_Turn(0)"_s, 1); // 右に回す
    // Turned right, tile 0's pixmap has tile 3's size with width and height swapped.
    EXPECT_EQ(Find<QLabel>(form.get(), u"Image1(0)"_s)->pixmap().size().transposed(),
              Find<QLabel>(form.get(), u"Image1(3)"_s)->pixmap().size());
    for (int k : {0, 1, 2}) {
        Find<QRadioButton>(form.get(), u"Option1(%1)"_s.arg(k))->click();
    }
    // Tiles 0 to 2 are marked copy, then all three are flipped upside down together.
    choose(u"S_TurnMarked"_s, 2); // 上下を反転
    Press(u"S_New"_s);
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u' ').toStdString();

    Zel_DBAccess db;
    S_DBOpen(db);
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ka_syaid,ka_kaiten"_s, u"管理DB"_s, QString(), u"ka_syaid"_s));
    QList<int> turns;
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        int turn = -1;
        rec.Get(u"ka_kaiten", turn);
        turns << turn;
    }
    // Tile 0, turned right and then flipped, stores 3; tiles 1 and 2, only flipped, store 2.
    EXPECT_EQ(turns, (QList<int>{3, 2, 2}));
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Each stored file equals its source byte for byte, since the turn is kept in the record
    // rather than in the file.
    for (int k = 0; k < 3; ++k) {
        const QByteArray stored = bytes(album.file(u"00003/202005/%1.JPG"_s.arg(k + 1, 5, 10, QChar(u'0'))));
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored, bytes(source.filePath(u"p%1.jpg"_s.arg(k, 2, 10, QChar(u'0')))));
    }

    // Browsing the folder again, a registered file shows as the album keeps it.
    ShowFolder(source.path());
    // Browsed again, tile 0 shows as registered and is drawn turned, while tile 1, only flipped,
    // keeps tile 3's size.
    EXPECT_TRUE(Find<QLabel>(form.get(), u"L_Registered(0)"_s)->isVisible());
    EXPECT_EQ(Find<QLabel>(form.get(), u"Image1(0)"_s)->pixmap().size().transposed(),
              Find<QLabel>(form.get(), u"Image1(3)"_s)->pixmap().size());
    EXPECT_EQ(Find<QLabel>(form.get(), u"Image1(1)"_s)->pixmap().size(),
              Find<QLabel>(form.get(), u"Image1(3)"_s)->pixmap().size());
}
