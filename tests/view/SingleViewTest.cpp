#include "view/Form_SingleView.h"
#include "view/ViewLayout.h"

#include "ViewFixture.h"

#include "db/Zel_ConstDef.h"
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
    EXPECT_EQ(image->geometry(), Zel_ViewPhotoRect(view.size(), {300, 600}, Zel_Twips(2500), Zel_Twips(500)));
    EXPECT_EQ(image->height(), view.height() - Zel_Twips(2500)) << "a portrait photo takes the full height";
    EXPECT_EQ(image->toolTip(), kHosoku);

    EXPECT_EQ(Find<QLineEdit>(&view, u"T_Hosoku"_s)->text(), kHosoku);
    EXPECT_EQ(Find<QLineEdit>(&view, u"T_Coment"_s)->text(), u"初詣"_s);
    EXPECT_EQ(Find<QPushButton>(&view, u"S_Print"_s)->text(), u"印刷"_s);
    EXPECT_EQ(Find<QPushButton>(&view, u"S_End"_s)->text(), u"閉じる"_s);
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
        auto view = std::make_unique<Form_SingleView>(nullptr, ClockHold::ForTimer(&clock));
        view->show();
        EXPECT_FALSE(clock.isActive()) << c.what;
        if (c.byPhoto) {
            QTest::mouseClick(photo(*view), Qt::LeftButton);
        } else {
            Click(Find<QPushButton>(view.get(), u"S_End"_s));
        }
        EXPECT_EQ(clock.isActive(), c.running) << c.what;
        view.reset();
        EXPECT_EQ(clock.isActive(), c.running) << c.what << ": closing resumes once";
    }
}

TEST_F(SingleViewTest, PauseAndResumeOfAnyClockRunOncePerView)
{
    int paused = 0;
    int resumed = 0;
    {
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
