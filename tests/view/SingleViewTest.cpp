/*
 * Exercises Form_SingleView, the full-screen view of one photo opened from the player. SetUp
 * imitates the player's hand-over through shared globals: the tile paths, the one-based index of
 * the clicked tile, its supplement and title, and both text switches on. Tests check layout and
 * which lines and buttons show, how the view closes, and that a ClockHold pauses and resumes the
 * player's clock once each. They also check how the turn buttons store a photo's turn in the album
 * database and redraw it.
 */
#include "view/Form_SingleView.h"
#include "view/ViewLayout.h"

#include "PhoneFiles.h"
#include "ViewFixture.h"

#include "db/PhotoTurns.h"
#include "db/Zel_ConstDef.h"
#include "db/Zel_DBAccess.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
const QString kHosoku = u"2020/01/05  令和2年  6年前  公園  太郎=7才 "_s;

class SingleViewTest : public ViewFixture {
protected:
    void SetUp() override
    {
        // The player's hand-over: the second tile was clicked.
        G_PhotoFile = {u"./00001/202001/00001.JPG"_s, makePhoto(u"./00001/202001/00002.JPG"_s, {300, 600})};
        G_ViewIndex = 2;
        G_ViewHosoku = kHosoku;
        G_PreviewTitle = u"初詣"_s;
        G_ShowHosoku = 1;
        G_ShowTitle = 1;
    }

    QLabel* photo(const QWidget& view) const { return Find<QLabel>(&view, u"Image1"_s); }
    bool shows(const QWidget& view, const QString& name) const
    {
        return !Find<QWidget>(&view, name)->isHidden();
    }
};
} // namespace

TEST_F(SingleViewTest, PhotoFillsTheScreenLessTheMarginsWithItsTexts)
{
    Form_SingleView view;
    view.show();
    EXPECT_EQ(view.objectName(), u"Form_アルバムプレイ個別表示"_s);
    EXPECT_EQ(view.windowTitle(), u"アルバムプレイ個別表示"_s);
    EXPECT_EQ(view.geometry(), view.screen()->geometry());

    QLabel* image = photo(view);
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(image->pixmap().isNull());
    // A portrait photo is bound by height, so it takes the screen height less the whole
    // Zel_Twips(2500) margin.
    EXPECT_EQ(image->geometry(), Zel_ViewPhotoRect(view.size(), {300, 600}, Zel_Twips(2500), Zel_Twips(500)));
    EXPECT_EQ(image->height(), view.height() - Zel_Twips(2500)) << "a portrait photo takes the full height";
    EXPECT_EQ(image->toolTip(), kHosoku);

    EXPECT_EQ(Find<QLineEdit>(&view, u"T_Hosoku"_s)->text(), kHosoku);
    EXPECT_EQ(Find<QLineEdit>(&view, u"T_Coment"_s)->text(), u"初詣"_s);
    EXPECT_EQ(Find<QPushButton>(&view, u"S_Print"_s)->text(), u"印刷"_s);
    EXPECT_EQ(Find<QPushButton>(&view, u"S_End"_s)->text(), u"閉じる"_s);
    // The close button sits at a fixed offset from the bottom-right corner: Zel_Twips(1500) in and
    // Zel_Twips(900) up.
    EXPECT_EQ(Find<QWidget>(&view, u"S_End"_s)->geometry().topLeft(),
              QPoint(view.width() - Zel_Twips(1500), view.height() - Zel_Twips(900)));
}

TEST_F(SingleViewTest, TextLinesFollowTheSwitchesAndTheTitle)
{
    struct Case {
        Int16 showHosoku;
        Int16 showTitle;
        QString title;
        bool hosokuShown;
        bool titleShown;
    };
    // The supplement line follows G_ShowHosoku alone. The title line needs G_ShowTitle and a title
    // with more than blanks.
    const Case cases[] = {
        {1, 1, u"初詣"_s, true, true}, {0, 1, u"初詣"_s, false, true}, {1, 0, u"初詣"_s, true, false},
        {1, 1, u"   "_s, true, false}, {1, 1, u""_s, true, false},     {0, 0, u"初詣"_s, false, false},
    };
    for (const Case& c : cases) {
        G_ShowHosoku = c.showHosoku;
        G_ShowTitle = c.showTitle;
        G_PreviewTitle = c.title;
        Form_SingleView view;
        view.show();
        EXPECT_EQ(shows(view, u"T_Hosoku"_s), c.hosokuShown)
            << c.showHosoku << c.showTitle << c.title.toStdString();
        EXPECT_EQ(shows(view, u"T_Coment"_s), c.titleShown)
            << c.showHosoku << c.showTitle << c.title.toStdString();
        EXPECT_TRUE(shows(view, u"Image1"_s));
    }
}

TEST_F(SingleViewTest, PictureThatCannotBeLoadedLeavesTheAreaEmptyUnderItsTexts)
{
    QFile broken(album.file(u"00001/202001/00003.JPG"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    struct Case {
        const char* what;
        QString path;
    };
    // An empty path stands for a tile left empty. In every case the texts and print button stay
    // and no message box appears.
    const Case cases[] = {
        {"missing file", u"./00001/202001/00009.JPG"_s},
        {"not a picture", u"./00001/202001/00003.JPG"_s},
        {"tile without a photo", u""_s},
    };
    for (const Case& c : cases) {
        G_PhotoFile[1] = c.path;
        Form_SingleView view;
        view.show();
        EXPECT_FALSE(photo(view)->isVisible()) << c.what;
        EXPECT_TRUE(photo(view)->pixmap().isNull()) << c.what;
        EXPECT_TRUE(shows(view, u"T_Hosoku"_s)) << c.what;
        EXPECT_TRUE(shows(view, u"T_Coment"_s)) << c.what;
        EXPECT_TRUE(shows(view, u"S_Print"_s)) << c.what;
        EXPECT_TRUE(messages.shown.empty()) << c.what;
    }
}

TEST_F(SingleViewTest, ClosesByItsButtonOrAClickOnThePhotoButNotOnTheBackground)
{
    {
        Form_SingleView view;
        view.show();
        Click(Find<QPushButton>(&view, u"S_End"_s));
        EXPECT_FALSE(view.isVisible());
    }
    {
        Form_SingleView view;
        view.show();
        // Image2 is the background.
        QTest::mouseClick(Find<QWidget>(&view, u"Image2"_s), Qt::LeftButton);
        EXPECT_TRUE(view.isVisible()) << "the background does not close";
        QTest::mouseClick(photo(view), Qt::LeftButton);
        EXPECT_FALSE(view.isVisible());
    }
}

TEST_F(SingleViewTest, PlayersClockPausesWhileOpenAndGoesOnAfter)
{
    struct Case {
        const char* what;
        bool running;
        bool byPhoto; // closed by a click on the photo, else by 閉じる
    };
    const Case cases[] = {
        {"running clock, 閉じる", true, false},
        {"running clock, photo click", true, true},
        {"stopped clock stays stopped", false, false},
    };
    for (const Case& c : cases) {
        QTimer clock;
        clock.setInterval(3000);
        if (c.running) {
            clock.start();
        }
        // ClockHold::ForTimer stops a running clock as soon as the view exists, before it shows.
        auto view = std::make_unique<Form_SingleView>(nullptr, ClockHold::ForTimer(&clock));
        view->show();
        EXPECT_FALSE(clock.isActive()) << c.what;
        if (c.byPhoto) {
            QTest::mouseClick(photo(*view), Qt::LeftButton);
        } else {
            Click(Find<QPushButton>(view.get(), u"S_End"_s));
        }
        // Closing resumes only a clock that was running, and a stopped one is not started.
        EXPECT_EQ(clock.isActive(), c.running) << c.what;
        view.reset();
        // Destroying the already closed view leaves the clock as closing left it.
        EXPECT_EQ(clock.isActive(), c.running) << c.what << ": closing resumes once";
    }
}

TEST_F(SingleViewTest, PauseAndResumeOfAnyClockRunOncePerView)
{
    int paused = 0;
    int resumed = 0;
    {
        // The hold is made of two counters: pause runs in the constructor, resume runs once on Esc
        // and not again on destruction.
        Form_SingleView view(nullptr, {[&] { ++paused; }, [&] { ++resumed; }});
        EXPECT_EQ(paused, 1);
        EXPECT_EQ(resumed, 0);
        view.show();
        QTest::keyClick(&view, Qt::Key_Escape);
        EXPECT_FALSE(view.isVisible());
        EXPECT_EQ(resumed, 1);
    }
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(resumed, 1);
}

namespace {
QImage shown(const QWidget& view)
{
    return Find<QLabel>(&view, u"Image1"_s)->pixmap().toImage();
}
} // namespace

// The view shows every orientation under every turn upright as the album keeps it, and its three
// buttons turn the photo in the album at once: not while locked, and not for a photo without a record.
TEST_F(SingleViewTest, ShowsThePhotoTurnedAndTurnsItInTheAlbum)
{
    QDir().mkpath(album.file(u"00001/202003"_s));
    const QImage stored = FourColours(QSize(120, 80));
    Zel_DBAccess db;
    S_DBOpen(db);
    G_PlayList.clear();
    for (int orientation = 1; orientation <= 8; ++orientation) {
        ASSERT_TRUE(WriteBytes(album.file(u"00001/202003/%1.JPG"_s.arg(orientation, 5, 10, QChar(u'0'))),
                               JpegWithExif(stored, orientation)));
        // One record per file, matching its date, what and serial, so the turn has a row to be
        // stored in.
        ASSERT_TRUE(db.F_MDBInsert(u"管理DB"_s, u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki"_s,
                                   u"?,?,?,?,?,?"_s, {2020, 3, 1, 1, orientation, u"JPG"_s}));
        PlayItem item;
        item.year = 2020;
        item.month = 3;
        item.day = 1;
        item.what = 1;
        item.serial = Int16(orientation);
        item.fileType = u"JPG"_s;
        G_PlayList << item;
    }
    G_PhotoCount = int(G_PlayList.size());
    G_ViewIndex = 1;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        G_PhotoFile = {F_PlayItemPath(G_PlayList[orientation - 1])};
        // Here G_ViewPhoto picks from G_PlayList one-based: 6 selects G_PlayList[5], whose serial
        // is 6.
        G_ViewPhoto = orientation;
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + " turn " + std::to_string(turn));
            // The turn is read from the play item when the view is built, so a fresh view is made
            // for each turn.
            G_PlayList[orientation - 1].turn = turn;
            Form_SingleView view;
            view.show();
            EXPECT_TRUE(SameColours(Corners(shown(view)), TurnedCorners(orientation, turn)));
        }
        // Reset so the button part below starts from turn 0.
        G_PlayList[orientation - 1].turn = 0;
    }

    G_PhotoFile = {F_PlayItemPath(G_PlayList[5])};
    G_ViewPhoto = 6;
    // The album key of the sixth photo, used to read the stored turn back.
    const PhotoFileKey key{2020, 3, 1, 6, u"JPG"_s};
    {
        Form_SingleView view;
        view.show();
        const auto press = [&view](const QString& name, int turn) {
            Click(Find<QPushButton>(&view, name));
            EXPECT_EQ(G_PlayList[5].turn, turn) << name.toStdString();
            EXPECT_TRUE(SameColours(Corners(shown(view)), TurnedCorners(6, turn))) << name.toStdString();
        };
        // Right adds one, flip adds two and left takes one off: 0 becomes 1, then 3, then 2. The
        // database follows each press.
        press(u"S_TurnRight"_s, 1);
        EXPECT_EQ(F_PhotoTurn(db, key), 1);
        press(u"S_TurnFlip"_s, 3);
        press(u"S_TurnLeft"_s, 2);
        EXPECT_EQ(F_PhotoTurn(db, key), 2);
        EXPECT_TRUE(messages.shown.empty());
    }
    // With the lock on, the turn buttons are disabled, and calling the slot directly changes
    // neither the album nor the play item.
    G_Lock = 1;
    {
        Form_SingleView view;
        view.show();
        EXPECT_FALSE(Find<QPushButton>(&view, u"S_TurnRight"_s)->isEnabled());
        view.S_TurnRight_Click(); // as a screen reader could, past the disabled button
        EXPECT_EQ(F_PhotoTurn(db, key), 2);
        EXPECT_EQ(G_PlayList[5].turn, 2);
    }
    G_Lock = 0;
    // 0 selects no play item, so there is no record to turn and the three buttons are hidden.
    G_ViewPhoto = 0;
    Form_SingleView view;
    view.show();
    for (const QString& name : {u"S_TurnLeft"_s, u"S_TurnRight"_s, u"S_TurnFlip"_s}) {
        EXPECT_FALSE(shows(view, name)) << "nothing to turn without a record";
    }
}
