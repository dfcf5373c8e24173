/*
 * Tests the arithmetic of TilePaging, the rules that change PhotoMark values during creation, and
 * the TileGrid widget. A grid is laid out with S_Layout, then DrawPage fills it with tiles, and
 * the pictures are read after DrawPage returns. pageDrawn marks the end of a page; IsDrawing, a
 * progress bar and the wait cursor follow the drawing. Tile controls are found by object names
 * that carry the tile index, such as "Option2(1)", or through the grid's accessors.
 */
#include "PhoneFiles.h"
#include "TestSupport.h"

#include "input/TileGrid.h"

#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

TEST(TilePaging, PagesStartAtMultiplesOfThePageSize)
{
    struct Case {
        int pageSize, pageTop, count, shown;
        bool previous, next;
    };
    // Each row is page size, page top, file count, then tiles shown, previous, next; with size 6,
    // top 12 and 13 files one tile shows, previous exists since top > 0, and there is no next
    // since 12 + 6 ≥ 13.
    const Case cases[] = {
        {6, 0, 0, 0, false, false},         {6, 0, 6, 6, false, false},  {6, 0, 13, 6, false, true},
        {6, 6, 13, 6, true, true},          {6, 12, 13, 1, true, false}, {36, 0, 40000, 36, false, true},
        {36, 39996, 40000, 4, true, false},
    };
    for (const Case& c : cases) {
        const TilePaging p{c.pageSize, c.pageTop, c.count};
        EXPECT_EQ(p.TilesShown(), c.shown) << c.pageTop << "/" << c.count;
        EXPECT_EQ(p.HasPrevious(), c.previous) << c.pageTop << "/" << c.count;
        EXPECT_EQ(p.HasNext(), c.next) << c.pageTop << "/" << c.count;
    }
}

TEST(TileMarks, CreationRulesAndThePendingList)
{
    QVector<PhotoMark> marks(4);
    const QStringList names = {u"a.jpg"_s, u"b b.JPG"_s, u"c.gif"_s, u"d.emf"_s};
    // With no tile marked, there are no pending lines.
    EXPECT_TRUE(F_PendingLines(marks, names, u"複写="_s, u"移動="_s).isEmpty());

    S_CreateFavourite(marks[0], true); // お気に入り on a 解除 tile marks it 複写
    EXPECT_EQ(marks[0].Mark, kMarkFirst);
    EXPECT_EQ(marks[0].Fav, u"1"_s);
    S_CreateChoose(marks[1], kMarkSecond);
    S_CreateChoose(marks[2], kMarkFirst);
    S_CreateFavourite(marks[2], true);
    S_CreateChoose(marks[2], kMarkNone); // 解除 clears the favourite
    EXPECT_EQ(marks[2].Fav, u"0"_s);
    // Each line joins the mark's prefix and the file name as it stands, spaces included, with "
    // お気に入り" added when Fav is "1"; the cleared c.gif and the unmarked d.emf give no line.
    EXPECT_EQ(F_PendingLines(marks, names, u"複写="_s, u"移動="_s),
              (QStringList{u"複写=a.jpg お気に入り"_s, u"移動=b b.JPG"_s}));

    marks[3].Done = true;
    S_CreateMarkAll(marks, kMarkFirst); // registered files stay out, favourites stay
    EXPECT_EQ(marks[3].Mark, kMarkNone);
    EXPECT_EQ(marks[1].Mark, kMarkFirst);
    EXPECT_EQ(marks[0].Fav, u"1"_s);
    // Unlike the mark-all step, cancelling clears the favourites too.
    S_CancelAll(marks);
    for (const PhotoMark& m : marks) {
        EXPECT_EQ(m.Mark, kMarkNone);
        EXPECT_EQ(m.Fav, u"0"_s);
    }
}

namespace {
TileGrid::Style CreationStyle()
{
    // The three option labels in order; the first appears in the accessible names, as in "複写
    // p0.jpg".
    return {{u"複写"_s, u"移動"_s, u"解除"_s}, 40, 200};
}

QString WriteJpeg(const QTemporaryDir& dir, const QString& name, const QColor& colour)
{
    // A plain 320 by 240 picture of one colour; whether the save succeeded is not checked.
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "JPG");
    return path;
}
} // namespace

TEST(TileGrid, PageShowsNamesMarksAndOnlyItsOwnPictures)
{
    QTemporaryDir dir;
    QWidget screen;
    screen.resize(1200, 800);
    TileGrid grid(CreationStyle(), &screen);
    grid.S_Layout({2475, 0, 12000, 9000}, 3, 2);
    QProgressBar progress(&screen);
    screen.show();

    QVector<TileContent> first;
    for (int i = 0; i < 6; ++i) {
        first.append({WriteJpeg(dir, u"p%1.jpg"_s.arg(i), Qt::red), u"p%1.jpg"_s.arg(i), {}, true});
    }
    // Tile 1 is marked and a favourite, tile 2 points to a file that does not exist, tile 3 is
    // registered and tile 4 may not be moved; the checks below follow each case.
    first[1].mark.Mark = kMarkSecond;
    first[1].mark.Fav = u"1"_s;
    first[2].path = dir.filePath(u"missing.jpg"_s);
    first[3].mark.Done = true;
    first[4].moveAllowed = false;
    QSignalSpy drawn(&grid, &TileGrid::pageDrawn);
    // The call returns before the pictures are read, so the test waits for pageDrawn.
    grid.DrawPage(first, false, &progress);
    ASSERT_TRUE(drawn.wait(10000));

    auto* image0 = screen.findChild<QLabel*>(u"Image1(0)"_s);
    EXPECT_FALSE(image0->pixmap().isNull());
    EXPECT_EQ(image0->toolTip(), u"p0.jpg"_s);
    // An unmarked tile shows its third option, 解除, as chosen.
    EXPECT_TRUE(screen.findChild<QRadioButton*>(u"Option3(0)"_s)->isChecked());
    EXPECT_EQ(screen.findChild<QRadioButton*>(u"Option1(0)"_s)->accessibleName(), u"複写 p0.jpg"_s);
    EXPECT_TRUE(screen.findChild<QRadioButton*>(u"Option2(1)"_s)->isChecked());
    EXPECT_TRUE(screen.findChild<QCheckBox*>(u"お気に入り(1)"_s)->isChecked());
    EXPECT_TRUE(screen.findChild<QLabel*>(u"Image1(2)"_s)->pixmap().isNull())
        << "a missing picture stays empty";
    EXPECT_TRUE(screen.findChild<QLabel*>(u"L_Label(3)"_s)->isVisible());
    // A registered tile shows its label, and its first option cannot be chosen; tile 4, which may
    // not move, has its second option disabled.
    EXPECT_FALSE(screen.findChild<QRadioButton*>(u"Option1(3)"_s)->isEnabled());
    EXPECT_FALSE(screen.findChild<QRadioButton*>(u"Option2(4)"_s)->isEnabled());
    EXPECT_TRUE(progress.isHidden());
    EXPECT_FALSE(grid.IsDrawing());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer went with the page";

    // The next page has a broken file where the first page had a picture: the tile stays empty.
    QVector<TileContent> second = {{WriteJpeg(dir, u"q0.jpg"_s, Qt::blue), u"q0.jpg"_s, {}, true}};
    QFile broken(dir.filePath(u"broken.jpg"_s));
    broken.open(QIODevice::WriteOnly);
    broken.write("not a picture");
    broken.close();
    second.append({broken.fileName(), u"broken.jpg"_s, {}, true});
    // The second page holds two tiles, so the third tile's frame is hidden and tile 1's red
    // picture from the first page is cleared rather than kept.
    grid.DrawPage(second, false, &progress);
    ASSERT_TRUE(drawn.wait(10000));
    EXPECT_EQ(screen.findChild<QLabel*>(u"Image1(1)"_s)->toolTip(), u"broken.jpg"_s);
    EXPECT_TRUE(screen.findChild<QLabel*>(u"Image1(1)"_s)->pixmap().isNull());
    EXPECT_FALSE(screen.findChild<QFrame*>(u"Frame2(2)"_s)->isVisible());
}

// The bar is for a page that keeps the user waiting: it is not shown as the page starts, so a page
// up at once (from thumbnails) never flashes it, but one still reading after a moment shows it.
// A pipe stands for a file slow to read.
TEST(TileGrid, ProgressShowsOnlyForAPageStillDrawing)
{
    QTemporaryDir dir;
    QWidget screen;
    screen.resize(1200, 800);
    TileGrid grid(CreationStyle(), &screen);
    grid.S_Layout({2475, 0, 12000, 9000}, 3, 2);
    QProgressBar progress(&screen);
    screen.show();
    // Hidden beforehand, so that only the grid can have shown it.
    progress.hide(); // as the screens keep it between pages
    const QString pipe = dir.filePath(u"slow.jpg"_s);
    // Reading a named pipe blocks until a writer opens it, so the page stays drawing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    QSignalSpy drawn(&grid, &TileGrid::pageDrawn);
    grid.DrawPage({{pipe, u"slow.jpg"_s, {}, true}}, false, &progress);
    // Just after DrawPage the bar is still hidden; it has to appear within five seconds.
    EXPECT_TRUE(progress.isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress.isVisible(); }, 5000));

    // Each time the reader opens the pipe it finds it empty: not a picture, and the page ends.
    std::atomic<bool> stop{false};
    // A non-blocking open for writing fails while no reader has the pipe open, so the loop tries
    // every 5 ms and closes at once, and the reader then reaches the end of an empty file.
    std::thread writer([&] {
        while (!stop) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const bool done = drawn.wait(10000);
    stop = true;
    // Joined before the assertion, since a std::thread destroyed while still joinable ends the
    // program.
    writer.join();
    ASSERT_TRUE(done);
    EXPECT_TRUE(progress.isHidden());
}

// A screen closed while its page still draws leaves no busy pointer behind.
TEST(TileGrid, AGridGoneMidPageTakesItsBusyPointerWithIt)
{
    QTemporaryDir dir;
    {
        QWidget screen;
        screen.resize(1200, 800);
        TileGrid grid(CreationStyle(), &screen);
        grid.S_Layout({2475, 0, 12000, 9000}, 2, 1);
        screen.show();
        grid.DrawPage({{WriteJpeg(dir, u"a.jpg"_s, Qt::red), u"a.jpg"_s, {}, true}}, false, nullptr);
        ASSERT_TRUE(grid.IsDrawing());
        // The wait cursor is set as soon as DrawPage starts.
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(TileGrid, UserChoicesAreReportedButDrawingIsSilent)
{
    QWidget screen;
    screen.resize(1200, 800);
    TileGrid grid(CreationStyle(), &screen);
    grid.S_Layout({2475, 0, 12000, 9000}, 2, 1);
    screen.show();
    QSignalSpy marks(&grid, &TileGrid::markChosen);
    QSignalSpy favs(&grid, &TileGrid::favouriteClicked);
    // The paths do not exist, and the test does not wait for the page to end.
    grid.DrawPage({{u"/nowhere/a.jpg"_s, u"a.jpg"_s, {}, true}, {u"/nowhere/b.jpg"_s, u"b.jpg"_s, {}, true}},
                  false, nullptr);
    // ShowMark changes the display without emitting markChosen.
    grid.ShowMark(0, {kMarkFirst, u"1"_s, false});
    EXPECT_EQ(marks.count(), 0);
    // Clicked 8 pixels in and halfway down, over the option's indicator; both reported arguments
    // are 1 for Option(1, 1).
    QTest::mouseClick(grid.Option(1, 1), Qt::LeftButton, {}, QPoint(8, grid.Option(1, 1)->height() / 2));
    ASSERT_EQ(marks.count(), 1);
    EXPECT_EQ(marks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(marks.at(0).at(1).toInt(), 1);
    QTest::mouseClick(grid.Favourite(1), Qt::LeftButton, {}, QPoint(8, grid.Favourite(1)->height() / 2));
    ASSERT_EQ(favs.count(), 1);
    // The favourite box was unchecked, so the click reports true.
    EXPECT_TRUE(favs.at(0).at(1).toBool());
}

// Every EXIF orientation under every turn is drawn as the same upright picture turned; each tile's
// 回す menu reports its three turns for that tile, and a registered tile has none.
TEST(TileGrid, TilesAreDrawnTurnedAndOfferTheirTurns)
{
    QTemporaryDir dir;
    QWidget screen;
    screen.resize(1300, 900);
    TileGrid grid(CreationStyle(), &screen);
    grid.S_Layout({0, 0, 19000, 13000}, 6, 6);
    screen.show();
    const QImage stored = FourColours(QSize(300, 200));
    QVector<TileContent> tiles;
    // Tile k holds orientation k / 4 + 1 and turn k % 4; tile 5 is orientation 2 with turn 1, so
    // its button is named after o2.jpg.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString name = u"o%1.jpg"_s.arg(orientation);
        ASSERT_TRUE(WriteBytes(dir.filePath(name), JpegWithExif(stored, orientation)));
        for (int turn = 0; turn < 4; ++turn) {
            TileContent c{dir.filePath(name), name, {}, true};
            c.turn = turn;
            tiles.append(c);
        }
    }
    // Tile 32, drawn from o1.jpg, is registered.
    TileContent done{dir.filePath(u"o1.jpg"_s), u"done.jpg"_s, {}, true};
    done.mark.Done = true;
    tiles.append(done);
    QSignalSpy drawn(&grid, &TileGrid::pageDrawn);
    grid.DrawPage(tiles, false, nullptr);
    ASSERT_TRUE(drawn.wait(20000));
    for (int k = 0; k < 32; ++k) {
        const int orientation = k / 4 + 1;
        const int turn = k % 4;
        const QImage shown = grid.Image(k)->pixmap().toImage();
        ASSERT_FALSE(shown.isNull()) << k;
        // The shown picture's corner colours must match those expected for this orientation under
        // this turn.
        EXPECT_TRUE(SameColours(Corners(shown), TurnedCorners(orientation, turn)))
            << "orientation " << orientation << " turn " << turn;
    }
    EXPECT_EQ(grid.TurnButton(5)->accessibleName(), u"回す o2.jpg"_s);
    EXPECT_TRUE(grid.TurnButton(5)->isVisibleTo(&screen));
    // The registered tile 32 shows no turn button.
    EXPECT_FALSE(grid.TurnButton(32)->isVisibleTo(&screen)) << "a registered tile is not turned here";

    QSignalSpy turned(&grid, &TileGrid::turnChosen);
    const QList<QAction*> actions = grid.TurnButton(5)->menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), u"左に回す"_s);
    EXPECT_EQ(actions[1]->text(), u"右に回す"_s);
    EXPECT_EQ(actions[2]->text(), u"上下を反転"_s);
    // As a screen reader or a key in the menu triggers them.
    for (QAction* action : actions) {
        action->trigger();
    }
    ASSERT_EQ(turned.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Every action reports tile 5, and the actions give left, right and flip in menu order.
        EXPECT_EQ(turned[i][0].toInt(), 5);
    }
    EXPECT_EQ(turned[0][1].value<TurnAction>(), TurnAction::Left);
    EXPECT_EQ(turned[1][1].value<TurnAction>(), TurnAction::Right);
    EXPECT_EQ(turned[2][1].value<TurnAction>(), TurnAction::Flip);
}
