/*
 * Runs the slide-show screen Form_Saver tick by tick, calling Timer1_Timer directly rather than
 * waiting on its timer. SetUp fills the shared play batch with three photos on disk. It also
 * replaces the supplement lookup with hosokuOf, which records whether the screen's database
 * connection was open. Tests check what the photo label and both text lines show per tick. They
 * also check that every way of ending closes the connection and empties the shared batch.
 */
#include "view/Form_Saver.h"
#include "view/ViewLayout.h"

#include "ViewFixture.h"

#include "db/Zel_ConstDef.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Every item shares one date and what 1, so paths differ only by serial: serial 3 lands at
// ./00001/202001/00003.JPG.
PlayItem item(Int16 serial, const QString& title)
{
    PlayItem p;
    p.year = 2020;
    p.month = 1;
    p.day = 5;
    p.what = 1;
    p.serial = serial;
    p.fileType = u"JPG"_s;
    p.title = title;
    p.persons = u"0000100000"_s;
    return p;
}

// The text depends only on the serial, so items with the same serial give the same text whatever
// their titles.
QString hosokuOf(const PlayItem& p)
{
    return u"2020/01/05  令和2年  写真%1  太郎=7才 "_s.arg(p.serial);
}

class SaverTest : public ViewFixture {
protected:
    void SetUp() override
    {
        // The second title is a single space, which must show no title line.
        G_PlayList = {item(1, u"初詣"_s), item(2, u" "_s), item(3, u"公園"_s)};
        G_PhotoCount = 3;
        const QSize sizes[] = {{600, 400}, {300, 600}, {800, 800}};
        for (const PlayItem& p : G_PlayList) {
            // sizes is indexed by serial − 1, so serial 2 gets the 300×600 portrait.
            makePhoto(F_PlayItemPath(p), sizes[p.serial - 1]);
        }
        // The play speed becomes the timer interval in milliseconds, checked as 2000 below.
        G_PlaySpeed = 2000;
        G_PlayComent = 1;
        G_PlayHosoku = 1;
        // The player's switches, which must not carry over.
        G_ShowTitle = 0;
        G_ShowHosoku = 0;
        // Arrays are sized and G_PhotoFile is left non-empty so that expectBatchEmptied proves the
        // screen clears them.
        S_SizePhotoArrays(3);
        G_PhotoFile = {u"./00001/202001/00001.JPG"_s};
        // This is a static hook, so TearDown clears it and later tests get the real lookup.
        Form_Saver::SetHosokuSource([this](Zel_DBAccess& db, const PlayItem& p) {
            connectionOpen = db.IsOpen();
            return hosokuOf(p);
        });
    }
    void TearDown() override { Form_Saver::SetHosokuSource({}); }

    static QLabel* photo(const QWidget& saver) { return Find<QLabel>(&saver, u"Image1"_s); }
    static QLineEdit* line(const QWidget& saver, const QString& name)
    {
        return Find<QLineEdit>(&saver, name);
    }
    static bool shows(const QWidget& saver, const QString& name)
    {
        return !Find<QWidget>(&saver, name)->isHidden();
    }

    static void expectBatchEmptied(const char* how)
    {
        EXPECT_TRUE(G_PlayList.isEmpty()) << how;
        EXPECT_EQ(G_PhotoCount, 0) << how;
        EXPECT_TRUE(G_PhotoFile.isEmpty()) << how;
        EXPECT_TRUE(G_PhotoYY.isEmpty()) << how;
        EXPECT_TRUE(G_PhotoPersons.isEmpty()) << how;
    }

    bool connectionOpen = false;
};
} // namespace

TEST_F(SaverTest, ShowsEachPhotoOneIntervalApartThenEnds)
{
    Form_Saver saver;
    saver.show();
    EXPECT_EQ(saver.objectName(), u"Form_アルバムプレイⅡ表示"_s);
    EXPECT_TRUE(saver.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(saver.geometry(), saver.screen()->geometry());
    auto* timer = Find<QTimer>(&saver, u"Timer1"_s);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000);
    // Showing sets the player's switches from G_PlayComent and G_PlayHosoku, overriding the zeros
    // SetUp left.
    EXPECT_EQ(G_ShowTitle, 1);
    EXPECT_EQ(G_ShowHosoku, 1);
    // Nothing until the first interval has passed.
    EXPECT_FALSE(photo(saver)->isVisible());
    EXPECT_FALSE(shows(saver, u"T_Hosoku"_s));
    EXPECT_FALSE(shows(saver, u"T_Coment"_s));

    const QSize naturals[] = {{600, 400}, {300, 600}, {800, 800}};
    for (int tick = 0; tick < 3; ++tick) {
        saver.Timer1_Timer();
        const PlayItem p = G_PlayList.at(tick);
        EXPECT_TRUE(photo(saver)->isVisible()) << tick;
        // The margins are Zel_Twips(2500) in all, with a lift of Zel_Twips(500), as in the single
        // view.
        EXPECT_EQ(photo(saver)->geometry(),
                  Zel_ViewPhotoRect(saver.size(), naturals[tick], Zel_Twips(2500), Zel_Twips(500)))
            << tick;
        EXPECT_EQ(photo(saver)->toolTip(), hosokuOf(p)) << tick;
        EXPECT_EQ(line(saver, u"T_Hosoku"_s)->text(), hosokuOf(p)) << tick;
        EXPECT_EQ(shows(saver, u"T_Coment"_s), tick != 1) << "a title of one space shows no line, " << tick;
        EXPECT_TRUE(saver.isVisible()) << tick;
    }
    EXPECT_TRUE(connectionOpen) << "the supplement reads through the screen's own connection";
    EXPECT_EQ(line(saver, u"T_Coment"_s)->text(), u"公園"_s);
    // The fourth tick, one past the three photos, ends with Accepted, stops the timer and closes
    // the connection.
    saver.Timer1_Timer();
    EXPECT_FALSE(saver.isVisible()) << "the tick after the last photo ends the show";
    EXPECT_EQ(saver.result(), QDialog::Accepted);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(saver.IsDatabaseOpen());
    expectBatchEmptied("end of the list");
}

TEST_F(SaverTest, TextLinesFollowTheSettings)
{
    struct Case {
        Int16 coment;
        Int16 hosoku;
        bool hosokuShown;
        bool titleShown;
    };
    const Case cases[] = {{1, 1, true, true}, {1, 0, false, true}, {0, 1, true, false}, {0, 0, false, false}};
    for (const Case& c : cases) {
        G_PlayComent = c.coment;
        G_PlayHosoku = c.hosoku;
        // The player's switches are set opposite to the saver settings, so a match shows the saver
        // reads its own settings.
        G_ShowTitle = 1 - c.coment;
        G_ShowHosoku = 1 - c.hosoku;
        // A count of 1 makes the single tick show the first item.
        G_PhotoCount = 1;
        Form_Saver saver;
        saver.show();
        saver.Timer1_Timer();
        EXPECT_EQ(shows(saver, u"T_Hosoku"_s), c.hosokuShown) << c.coment << c.hosoku;
        EXPECT_EQ(shows(saver, u"T_Coment"_s), c.titleShown) << c.coment << c.hosoku;
        // The supplement is worked out either way: the photo's tool tip carries it.
        EXPECT_EQ(photo(saver)->toolTip(), hosokuOf(G_PlayList.at(0))) << c.coment << c.hosoku;
        saver.close();
        // Refills the list for the next case.
        G_PlayList = {item(1, u"初詣"_s)};
    }
}

TEST_F(SaverTest, ClickOnThePhotoOrEscEndsButTheBackgroundDoesNot)
{
    {
        Form_Saver saver;
        saver.show();
        saver.Timer1_Timer();
        // Image2 is the background label, and only a click on Image1, the photo, ends the show.
        QTest::mouseClick(Find<QWidget>(&saver, u"Image2"_s), Qt::LeftButton);
        EXPECT_TRUE(saver.isVisible());
        QTest::mouseClick(photo(saver), Qt::LeftButton);
        EXPECT_FALSE(saver.isVisible());
        expectBatchEmptied("click on the photo");
    }
    // The first show emptied the batch, so SetUp refills it for the second.
    SetUp();
    {
        Form_Saver saver;
        saver.show();
        // Before the first photo too: with nothing to click, Esc is the way out.
        QTest::keyClick(&saver, Qt::Key_Escape);
        EXPECT_FALSE(saver.isVisible());
        expectBatchEmptied("Esc");
    }
}

TEST_F(SaverTest, PhotoThatCannotBeLoadedShowsEmptyAndTheShowGoesOn)
{
    // The second item's file is removed, so the second tick has nothing to load.
    QFile::remove(album.file(F_PlayItemPath(G_PlayList.at(1))));
    Form_Saver saver;
    saver.show();
    saver.Timer1_Timer();
    ASSERT_TRUE(photo(saver)->isVisible());
    saver.Timer1_Timer();
    EXPECT_FALSE(photo(saver)->isVisible()) << "never the previous photo under these texts";
    EXPECT_TRUE(photo(saver)->pixmap().isNull());
    EXPECT_EQ(line(saver, u"T_Hosoku"_s)->text(), hosokuOf(G_PlayList.at(1)));
    EXPECT_TRUE(shows(saver, u"T_Hosoku"_s));
    saver.Timer1_Timer();
    EXPECT_TRUE(photo(saver)->isVisible());
    EXPECT_EQ(line(saver, u"T_Coment"_s)->text(), u"公園"_s);
    EXPECT_TRUE(saver.isVisible());
}

TEST_F(SaverTest, AgeOrderListPlaysFlatUpToItsCount)
{
    // An age-order grid of two columns, row by row, with a repeated photo and one spare record.
    G_PlayList = {item(1, u"A"_s), item(2, u"B"_s), item(3, u"A"_s), item(2, u"B"_s), PlayItem{}};
    // A count of 4 stops before the spare record, and serial 2 plays twice in list order.
    G_PhotoCount = 4;
    Form_Saver saver;
    saver.show();
    QStringList seen;
    // The cap of 10 keeps the loop finite should the show never end.
    while (saver.isVisible() && seen.size() < 10) {
        saver.Timer1_Timer();
        if (saver.isVisible()) {
            seen << photo(saver)->toolTip();
        }
    }
    EXPECT_EQ(seen, QStringList({hosokuOf(item(1, {})), hosokuOf(item(2, {})), hosokuOf(item(3, {})),
                                 hosokuOf(item(2, {}))}));
}
