/*
 * Drives the Form_Player window through its widgets, looked up by object name, against a test
 * album and the shared G_ play settings and lists. SetUp writes the album rows and the settings.
 * makePhotos stores one solid-colour picture per photo and fills G_PlayList, and open builds and
 * shows a fresh player that reads them. Pictures arrive after a step, so each click or tick is
 * followed by settle before a tile is checked; shownPhoto tells a tile's photo from the hue at the
 * picture's centre. The single view is replaced through SetSingleViewOpener, which is reset around
 * each test.
 */
#include "play/Form_Player.h"

#include "db/Zel_ConstDef.h"
#include "platform/Twips.h"

#include "PhoneFiles.h"
#include "ScreenDriver.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString at(const char* name, int k)
{
    // Builds the indexed control names, such as Frame1(0).
    return QString::fromUtf8(name) + u'(' + QString::number(k) + u')';
}

QColor photoColour(int photo)
{
    // Hues step by 47 degrees per photo, so the seven photos most tests use lie further apart than
    // the 10 degree match in shownPhoto.
    return QColor::fromHsv((photo * 47) % 360, 255, 230);
}

// The album's what 1 花火 with 太郎 (born 1 January 1995) and 花子 (no birth date), and photos
// 1..n taken on the n-th of May 2000, each a picture of its own colour in the album store.
class PlayerTest : public ::testing::Test, public ScreenDriver {
protected:
    void SetUp() override
    {
        album.sabotage(u"INSERT INTO 場所DB (ba_id, ba_name) VALUES (1, '花火')"_s);
        album.sabotage(
            u"INSERT INTO 名前DB (na_id, na_name, na_yy, na_mm, na_dd) VALUES (1, '太郎', 1995, 1, 1)"_s);
        album.sabotage(u"INSERT INTO 名前DB (na_id, na_name) VALUES (2, '花子')"_s);
        // G_PlayAll 0 chooses 順次 and G_PlayRepert 0 chooses 繰り返す; the three flags turn on
        // enlarging, the title and the supplement. Tests change these before calling open.
        G_PlayX = 3;
        G_PlayY = 2;
        // Long enough that the real clock never ticks while a test runs: the test ticks it.
        G_PlaySpeed = 10000;
        G_PlayAll = 0;
        G_PlayRepert = 0;
        G_PlayZoom = 1;
        G_PlayComent = 1;
        G_PlayHosoku = 1;
        // Each test starts with an empty single view opener, and only a test that needs one sets
        // its own.
        Form_Player::SetSingleViewOpener({});
    }

    void TearDown() override { Form_Player::SetSingleViewOpener({}); }

    QWidget* screen() const override { return player.get(); }

    void makePhotos(int n, QSize size = {80, 60})
    {
        G_PlayList.clear();
        for (int k = 1; k <= n; ++k) {
            PlayItem item;
            item.year = 2000;
            item.month = 5;
            item.day = Int16(k);
            item.what = 1;
            item.serial = Int16(k);
            item.fileType = u"JPG"_s;
            item.title = u"写真%1"_s.arg(k);
            // Odd photos list 太郎 only and even photos list 太郎 then 花子, which is what hosokuOf
            // expects.
            item.persons = k % 2 ? u"0000100000"_s : u"000010000200000"_s;
            QImage image(size, QImage::Format_RGB32);
            image.fill(photoColour(k));
            // The picture is saved at the photo's F_PlayFilePath inside the album store, which is
            // where the player looks for it.
            const QString path = album.file(F_PlayFilePath(item));
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(image.save(path, "JPG"));
            G_PlayList.push_back(item);
        }
        G_PhotoCount = n;
    }

    void open()
    {
        player = std::make_unique<Form_Player>(nullptr);
        player->show();
    }

    // Lets the pictures of the step arrive.
    void settle() const
    {
        // Fails the test if the step is still pending after 10 seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !player->IsStepPending(); }, 10000));
    }

    void tick() const
    {
        // Calls the timer handler directly, since the real timer's 10 s interval never fires
        // during a test.
        player->Timer1_Timer();
        settle();
    }

    QString hosoku(int tile) const { return text(at("T_Hosoku", tile)); }
    QString title(int tile) const { return text(at("T_Coment", tile)); }
    QFrame* frame(int tile) const { return control<QFrame>(at("Frame1", tile)); }
    TilePicture* picture(int tile) const { return control<TilePicture>(at("Image1", tile)); }
    QTimer* clock() const { return control<QTimer>(u"Timer1"_s); }

    // Which photo's colour the tile shows; 0 for none.
    int shownPhoto(int tile) const
    {
        const QImage& image = picture(tile)->image();
        if (image.isNull()) {
            return 0;
        }
        const int hue = image.pixelColor(image.width() / 2, image.height() / 2).hsvHue();
        for (int k = 1; k <= G_PhotoCount; ++k) {
            const int d = std::abs(hue - photoColour(k).hsvHue());
            if (std::min(d, 360 - d) < 10) {
                return k;
            }
        }
        // -1 means a picture whose colour matches no photo, unlike 0, which means no picture.
        return -1;
    }

    static QString hosokuOf(int day, bool hanako)
    {
        return u"2000年5月%1日撮影 平成12年  26年前 花火 太郎=5才 "_s.arg(day) +
               (hanako ? u"花子 "_s : QString());
    }

    TestAlbum album;
    std::unique_ptr<Form_Player> player;
};

TEST_F(PlayerTest, OpensEmptyWithTheSettings)
{
    makePhotos(7);
    G_PlayAll = 1;
    G_PlayRepert = 1;
    G_PlayZoom = 0;
    G_PlayHosoku = 0;
    G_PlaySpeed = 2500;
    open();
    EXPECT_EQ(player->objectName(), u"Form_アルバムプレイ"_s);
    EXPECT_EQ(player->windowTitle(), u"アルバムプレイ"_s);
    // The player opens with every tile hidden until the first step.
    for (int k = 0; k < kPlayMaxTiles; ++k) {
        EXPECT_FALSE(frame(k)->isVisible()) << k;
    }
    EXPECT_EQ(items(choice(u"C_Disp_Jyotai"_s)), (QStringList{u"順次"_s, u"段"_s, u"一括"_s}));
    EXPECT_EQ(chosen(u"C_Disp_Jyotai"_s), u"段"_s);
    EXPECT_EQ(items(choice(u"C_Disp_Repert"_s)), (QStringList{u"繰り返す"_s, u"繰り返さない"_s}));
    EXPECT_EQ(chosen(u"C_Disp_Repert"_s), u"繰り返さない"_s);
    EXPECT_FALSE(control<QCheckBox>(u"C_Kakudai"_s)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(u"C_Coment"_s)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(u"C_Hosoku"_s)->isChecked());
    EXPECT_EQ(G_ShowTitle, 1);
    EXPECT_EQ(G_ShowHosoku, 0);
    EXPECT_EQ(control<QSlider>(u"Slider1"_s)->value(), 2500);
    EXPECT_EQ(control<QLabel>(u"Label3"_s)->text(), u"2500"_s);
    EXPECT_EQ(control<QSlider>(u"Slider2"_s)->maximum(), 7);
    EXPECT_EQ(control<QSlider>(u"Slider2"_s)->value(), 1);
    EXPECT_EQ(button(u"C_Disp_Start_End"_s)->text(), u"スタート"_s);
    EXPECT_TRUE(button(u"C_Disp_Next"_s)->isEnabled());
    EXPECT_FALSE(control<QLabel>(at("Label1", 0))->isVisible());
    EXPECT_FALSE(clock()->isActive());
    // One file entry per tile of the 3 × 2 grid.
    EXPECT_EQ(G_PhotoFile.size(), 6);
    EXPECT_TRUE(player->IsDatabaseOpen());
}

TEST_F(PlayerTest, SequentialShowFillsOneTileAPerTickWithItsTexts)
{
    makePhotos(7);
    // Photo 7's file is removed to check a tile that has texts and no picture.
    QFile::remove(album.file(F_PlayFilePath(G_PlayList[6])));
    open();
    click(u"C_Disp_Start_End"_s);
    settle();
    EXPECT_EQ(button(u"C_Disp_Start_End"_s)->text(), u"ストップ"_s);
    EXPECT_FALSE(button(u"C_Disp_Next"_s)->isEnabled());
    EXPECT_TRUE(clock()->isActive());
    // The clock runs at G_PlaySpeed.
    EXPECT_EQ(clock()->interval(), 10000);
    EXPECT_TRUE(frame(0)->isVisible());
    EXPECT_FALSE(frame(1)->isVisible());
    EXPECT_EQ(shownPhoto(0), 1);
    EXPECT_EQ(hosoku(0), hosokuOf(1, false));
    EXPECT_EQ(title(0), u"写真1"_s);
    EXPECT_EQ(picture(0)->toolTip(), hosokuOf(1, false));
    EXPECT_EQ(picture(0)->accessibleName(), u"写真 00001.JPG"_s);
    EXPECT_EQ(G_PhotoFile[0], u"00001/200005/00001.JPG"_s);
    // The frame's description is the title, a space, then the supplement.
    EXPECT_EQ(frame(0)->accessibleDescription(), u"写真1 "_s + hosokuOf(1, false));

    for (int k = 2; k <= 6; ++k) {
        tick();
    }
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(shownPhoto(k), k + 1) << k;
        // Even photos list 花子 too, so tiles 1, 3 and 5 expect her name.
        EXPECT_EQ(hosoku(k), hosokuOf(k + 1, k % 2 == 1)) << k;
    }
    EXPECT_EQ(control<QSlider>(u"Slider2"_s)->value(), 6);

    // Photo 7 has no file: tile 0 gets its texts and no picture, not photo 1's.
    tick();
    EXPECT_EQ(shownPhoto(0), 0);
    EXPECT_TRUE(picture(0)->image().isNull());
    EXPECT_EQ(hosoku(0), hosokuOf(7, false));
    EXPECT_EQ(title(0), u"写真7"_s);
    EXPECT_EQ(G_PhotoFile[0], u"00001/200005/00007.JPG"_s);
    EXPECT_EQ(shownPhoto(1), 2);

    // Repeat: photo 1 follows in tile 1.
    tick();
    EXPECT_EQ(shownPhoto(1), 1);
    EXPECT_EQ(hosoku(1), hosokuOf(1, false));

    click(u"C_Disp_Start_End"_s);
    EXPECT_FALSE(clock()->isActive());
    EXPECT_EQ(button(u"C_Disp_Start_End"_s)->text(), u"スタート"_s);
    EXPECT_TRUE(button(u"C_Disp_Next"_s)->isEnabled());
}

TEST_F(PlayerTest, RowShowWithoutRepeatEndsAfterTheLastPhoto)
{
    makePhotos(7);
    G_PlayAll = 1;
    G_PlayRepert = 1;
    open();
    click(u"C_Disp_Start_End"_s);
    settle();
    EXPECT_TRUE(control<QLabel>(at("Label1", 0))->isVisible());
    EXPECT_EQ(control<QLabel>(at("Label2", 2))->text(), u"20"_s); // (7 - 1) / 3 steps of 10 s
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(shownPhoto(k), k + 1);
    }
    tick();
    tick();
    // Photo 7 alone in tile 0, the rest keep 2 to 6; the show has stopped.
    EXPECT_EQ(shownPhoto(0), 7);
    for (int k = 1; k < 6; ++k) {
        EXPECT_EQ(shownPhoto(k), k + 1) << k;
    }
    EXPECT_FALSE(clock()->isActive());
    EXPECT_EQ(button(u"C_Disp_Start_End"_s)->text(), u"スタート"_s);
    EXPECT_TRUE(button(u"C_Disp_Next"_s)->isEnabled());
    // The remaining-time labels hide again once the show has stopped.
    EXPECT_FALSE(control<QLabel>(at("Label1", 0))->isVisible());
}

TEST_F(PlayerTest, NextFillsAWholePageAndStopsAtTheLastPhoto)
{
    makePhotos(7);
    G_PlayAll = 2;
    G_PlayRepert = 1;
    open();
    click(u"C_Disp_Next"_s);
    settle();
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(shownPhoto(k), k + 1) << k;
    }
    click(u"C_Disp_Next"_s);
    settle();
    EXPECT_EQ(shownPhoto(0), 7);
    // Page mode under Once: the second page shows only photo 7, in tile 0, and ends; tile 1 keeps
    // photo 2 from the first page.
    EXPECT_EQ(shownPhoto(1), 2);
    EXPECT_FALSE(button(u"C_Disp_Next"_s)->isEnabled());
    EXPECT_FALSE(clock()->isActive());

    // 繰り返す while stopped at the end: from photo 1 again.
    choice(u"C_Disp_Repert"_s)->setCurrentIndex(0);
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
    // would.
    Q_EMIT choice(u"C_Disp_Repert"_s)->activated(0);
    EXPECT_TRUE(button(u"C_Disp_Next"_s)->isEnabled());
    EXPECT_EQ(control<QSlider>(u"Slider2"_s)->value(), 1);
}

TEST_F(PlayerTest, HeldSliderPausesTheClockAndMovesThePosition)
{
    makePhotos(7);
    open();
    click(u"C_Disp_Start_End"_s);
    settle();
    auto* slider2 = control<QSlider>(u"Slider2"_s);
    // setSliderDown emits the slider's pressed and released signals, which the player handles as a
    // held slider.
    slider2->setSliderDown(true);
    EXPECT_FALSE(clock()->isActive());
    slider2->setValue(5);
    slider2->setSliderDown(false);
    settle();
    EXPECT_TRUE(clock()->isActive());
    // Release in a running show steps at once: photo 5 goes into tile 1, after photo 1 in tile 0.
    EXPECT_EQ(shownPhoto(1), 5);

    auto* slider1 = control<QSlider>(u"Slider1"_s);
    slider1->setSliderDown(true);
    EXPECT_FALSE(clock()->isActive());
    slider1->setValue(3500);
    EXPECT_EQ(control<QLabel>(u"Label3"_s)->text(), u"3500"_s);
    slider1->setSliderDown(false);
    settle();
    EXPECT_TRUE(clock()->isActive());
    EXPECT_EQ(clock()->interval(), 3500);
    // The step after photo 5 puts photo 6 in tile 2.
    EXPECT_EQ(shownPhoto(2), 6);
}

TEST_F(PlayerTest, PictureAreaFollowsTitleSupplementAndEnlarge)
{
    makePhotos(2, {30, 300}); // tall: fills the area's height when enlarged
    // A title of one space counts as none, so tile 1 hides its title box.
    G_PlayList[1].title = u" "_s;
    G_PlayAll = 2;
    open();
    click(u"C_Disp_Next"_s);
    settle();
    const QRect withTitle = picture(0)->geometry();
    const QRect noTitle = picture(1)->geometry();
    EXPECT_TRUE(control<QLineEdit>(at("T_Coment", 0))->isVisible());
    EXPECT_FALSE(control<QLineEdit>(at("T_Coment", 1))->isVisible());
    EXPECT_EQ(title(1), QString());
    EXPECT_EQ(withTitle.top(), noTitle.top());
    // Both tall pictures are enlarged to their area's height, so the one without a title is taller
    // by the title box height in pixels.
    EXPECT_EQ(noTitle.height() - withTitle.height(), Zel_Twips(kTitleBoxHeight));
    // The area starts at 120 twips plus the supplement box.
    EXPECT_EQ(withTitle.top(), Zel_Twips(120 + kHosokuBoxHeight));

    // Supplement off and enlarge off: the area starts at the top; a small picture keeps its size.
    control<QCheckBox>(u"C_Hosoku"_s)->setChecked(false);
    control<QCheckBox>(u"C_Kakudai"_s)->setChecked(false);
    // The photos are made again at 40 × 20, smaller than a tile, to check that they keep their
    // natural size.
    makePhotos(2, {40, 20});
    click(u"C_Disp_Next"_s);
    settle();
    EXPECT_FALSE(control<QLineEdit>(at("T_Hosoku", 0))->isVisible());
    EXPECT_EQ(hosoku(0), hosokuOf(1, false)) << "the text is kept for the single view";
    EXPECT_EQ(picture(0)->size(), QSize(40, 20));
    const QRect area = Zel_TwipsRect(60, 120, 0, 0);
    // Centred down its area, the small picture starts below the area's top at 120 twips.
    EXPECT_GT(picture(0)->y(), area.y());
}

TEST_F(PlayerTest, TileClickHandsTheTileToTheSingleViewWhileTheClockWaits)
{
    makePhotos(3);
    open();
    click(u"C_Disp_Start_End"_s);
    settle();
    int index = -1;
    bool clockDuringView = true;
    QString viewHosoku;
    QString viewTitle;
    QString viewFile;
    // The opener runs while the view is open, so it records the shared values and the clock state
    // at that moment.
    Form_Player::SetSingleViewOpener([&](QWidget* owner) {
        EXPECT_EQ(owner, player.get());
        index = G_ViewIndex;
        viewHosoku = G_ViewHosoku;
        viewTitle = G_PreviewTitle;
        viewFile = G_PhotoFile[G_ViewIndex - 1];
        clockDuringView = clock()->isActive();
    });
    QTest::mouseClick(picture(0), Qt::LeftButton, {}, picture(0)->rect().center());
    // G_ViewIndex is 1-based: tile 0 is handed over as 1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(viewHosoku, hosokuOf(1, false));
    EXPECT_EQ(viewTitle, u"写真1"_s);
    EXPECT_EQ(viewFile, u"00001/200005/00001.JPG"_s);
    EXPECT_FALSE(clockDuringView);
    // After the view the index is back to 0 and the clock runs again without a step.
    EXPECT_EQ(G_ViewIndex, 0);
    EXPECT_TRUE(clock()->isActive());
    EXPECT_FALSE(frame(1)->isVisible()) << "no step on return";
}

TEST_F(PlayerTest, EndEmptiesTheSharedArraysAndCloses)
{
    makePhotos(3);
    // The arrays are sized first, so the check after End shows that it empties them.
    S_SizePhotoArrays(3);
    open();
    click(u"C_Disp_Start_End"_s);
    settle();
    click(u"C_End"_s);
    EXPECT_FALSE(player->isVisible());
    EXPECT_EQ(player->result(), QDialog::Accepted);
    EXPECT_TRUE(G_PlayList.isEmpty());
    EXPECT_TRUE(G_PhotoFile.isEmpty());
    EXPECT_TRUE(G_PhotoTitle.isEmpty());
    // G_PhotoCount is left as it was.
    EXPECT_EQ(G_PhotoCount, 3);
    EXPECT_FALSE(clock()->isActive());
    EXPECT_FALSE(player->IsDatabaseOpen());
}

TEST_F(PlayerTest, EscapeClosesLikeTheCloseButton)
{
    makePhotos(2);
    open();
    QTest::keyClick(player.get(), Qt::Key_Escape);
    EXPECT_FALSE(player->isVisible());
    EXPECT_TRUE(G_PlayList.isEmpty());
    EXPECT_FALSE(player->IsDatabaseOpen());
}

TEST_F(PlayerTest, OnePhotoAndAShortPlayList)
{
    makePhotos(1);
    open();
    EXPECT_FALSE(button(u"C_Disp_Next"_s)->isEnabled());
    player.reset();
    // A count beyond the list never reads past it.
    G_PhotoCount = 5;
    G_PlayAll = 2;
    open();
    // The slider stops at the list's length, 1, and not at G_PhotoCount.
    EXPECT_EQ(control<QSlider>(u"Slider2"_s)->maximum(), 1);
    click(u"C_Disp_Start_End"_s);
    settle();
    for (int k = 0; k < 6; ++k) {
        // Under Repeat, each of the six tiles of the page shows photo 1.
        EXPECT_EQ(shownPhoto(k), 1) << k;
    }
}

TEST_F(PlayerTest, HundredThousandPhotosPlayToTheLast)
{
    G_PlayList.resize(100000);
    for (int k = 0; k < 100000; ++k) {
        PlayItem& item = G_PlayList[k];
        item.year = 2000;
        item.month = 5;
        item.day = 1;
        // Splitting at 30000 keeps each serial within Int16; the last photo, k = 99999, gets what
        // 4 and serial 10000.
        item.what = Int16(1 + k / 30000);
        item.serial = Int16(1 + k % 30000);
        item.fileType = u"JPG"_s;
        item.title = u"写真%1"_s.arg(k + 1);
        // No files are written, so the tiles get texts and no pictures.
        item.persons = u"00000"_s;
    }
    G_PhotoCount = 100000;
    G_PlayRepert = 1;
    open();
    auto* slider2 = control<QSlider>(u"Slider2"_s);
    EXPECT_EQ(slider2->maximum(), 100000);
    slider2->setSliderDown(true);
    slider2->setValue(100000);
    slider2->setSliderDown(false);
    // Moved to the last photo while stopped, Next stays enabled so that photo can still be shown.
    EXPECT_TRUE(button(u"C_Disp_Next"_s)->isEnabled());
    click(u"C_Disp_Next"_s);
    settle();
    EXPECT_EQ(title(0), u"写真100000"_s);
    EXPECT_EQ(G_PhotoFile[0], u"00004/200005/10000.JPG"_s);
    EXPECT_TRUE(picture(0)->image().isNull());
    EXPECT_FALSE(button(u"C_Disp_Next"_s)->isEnabled());
}

TEST_F(PlayerTest, EveryControlHasANameAPersonWouldSay)
{
    makePhotos(1);
    open();
    for (const char* name :
         {"lb_time", "Slider1", "Label3", "Label4", "lb_count", "Slider2", "C_Disp_Jyotai", "C_Disp_Repert",
          "C_Kakudai", "C_Coment", "C_Hosoku", "C_Disp_Start_End", "C_Disp_Next", "C_End", "Image2"}) {
        Find<QWidget>(player.get(), QString::fromUtf8(name));
    }
    for (QWidget* w : player->findChildren<QWidget*>()) {
        // Only controls a person acts on are checked; widgets without a parent and the inner
        // widgets of a combo box are skipped.
        const bool interactive = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                 qobject_cast<QAbstractSlider*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<TilePicture*>(w);
        if (!interactive || w->parent() == nullptr || qobject_cast<QComboBox*>(w->parentWidget())) {
            continue;
        }
        // The name is the accessible name, else a button's text, else the text of a label whose
        // buddy the control is.
        QString name = w->accessibleName();
        if (name.isEmpty()) {
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                name = b->text();
            }
        }
        if (name.isEmpty()) {
            for (QLabel* label : player->findChildren<QLabel*>()) {
                if (label->buddy() == w) {
                    name = label->text();
                }
            }
        }
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
    }
}

} // namespace

// Every EXIF orientation under every turn is shown as the same upright picture turned, at every grid
// size; a turn given in the single view redraws each tile of that photo when the view closes.
TEST_F(PlayerTest, TilesShowEveryPhotoTurnedAtEveryGridSize)
{
    const QImage stored = FourColours(QSize(120, 80));
    G_PlayList.clear();
    // There are 32 photos: photo index / 4 + 1 is the EXIF orientation and index % 4 is the turn,
    // which is how the check below reads them.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (int turn = 0; turn < 4; ++turn) {
            PlayItem item;
            item.year = 2000;
            item.month = 5;
            item.day = 1;
            item.what = 1;
            item.serial = Int16(G_PlayList.size() + 1);
            item.fileType = u"JPG"_s;
            item.turn = turn;
            const QString path = album.file(F_PlayFilePath(item));
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(WriteBytes(path, JpegWithExif(stored, orientation)));
            G_PlayList.push_back(item);
        }
    }
    // Closing the player empties the shared list: each player gets it anew.
    const QVector<PlayItem> all = G_PlayList;
    G_PlayAll = 2; // a whole page a step
    for (const auto& [columns, rows] : {std::pair{1, 1}, {3, 2}, {6, 6}}) {
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
        G_PlayList = all;
        G_PhotoCount = int(all.size());
        G_PlayX = Int16(columns);
        G_PlayY = Int16(rows);
        open();
        // Each Next fills a whole page, so pages start at multiples of the tile count; tiles past
        // the last photo on the final page are not checked.
        for (int first = 0; first < G_PhotoCount; first += columns * rows) {
            click(u"C_Disp_Next"_s);
            settle();
            for (int tile = 0; tile < columns * rows && first + tile < G_PhotoCount; ++tile) {
                const int photo = first + tile;
                const QImage& image = picture(tile)->image();
                ASSERT_FALSE(image.isNull()) << photo;
                EXPECT_TRUE(SameColours(Corners(image), TurnedCorners(photo / 4 + 1, photo % 4)))
                    << "orientation " << photo / 4 + 1 << " turn " << photo % 4;
            }
        }
        // The player is destroyed before the next grid size, so open builds a new one.
        player.reset();
    }

    // Two tiles of one photo (repeating over a short list), turned in the single view.
    G_PlayList = {all[0]};
    G_PhotoCount = 1;
    G_PlayX = 2;
    G_PlayY = 1;
    G_PlayRepert = 0; // repeating
    int viewed = 0;
    Form_Player::SetSingleViewOpener([&viewed](QWidget*) {
        // G_ViewPhoto is the 1-based photo given to the view; setting turn on that list entry is
        // what the tiles must be redrawn from.
        viewed = G_ViewPhoto;
        G_PlayList[G_ViewPhoto - 1].turn = 1;
    });
    open();
    click(u"C_Disp_Start_End"_s); // one photo has no ＞＞
    settle();
    ASSERT_TRUE(SameColours(Corners(picture(0)->image()), TurnedCorners(1, 0)));
    QTest::mouseClick(picture(0), Qt::LeftButton);
    settle();
    EXPECT_EQ(viewed, 1);
    EXPECT_EQ(G_ViewPhoto, 0);
    // Both tiles show the same photo, and both come back turned once.
    for (int tile : {0, 1}) {
        EXPECT_TRUE(SameColours(Corners(picture(tile)->image()), TurnedCorners(1, 1))) << tile;
    }
}
