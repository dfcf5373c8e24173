// Photos from phones through the creation screen: listed, shown upright, registered under their own
// type in capitals, and loaded again from the store as the player loads them.
#include "CreationFixture.h"
#include "PhoneFiles.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"

#include "creation/Form_AlbumCreate.h"
#include "input/CameraDateUse.h"
#include "input/TileGrid.h"
#include "platform/Clock.h"
#include "platform/PictureLoader.h"
#include "store/SourceFolder.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each test gets its own album, message recorder and two temporary folders: source holds the
// photos the screen lists, and work holds scratch files.
class PhonePhotos : public ::testing::Test {
protected:
    // Adds what 3, 花火, whose number begins every stored path these tests expect.
    void SetUp() override { AddWhatsForSmallTiles({{3, u"花火"_s}}); }

    // The phone's folder: a HEIC turned by EXIF orientation 6 with the camera's date, a HEIF, a PNG
    // with transparency, a WebP, a .jpeg, and a text file that is not listed.
    void MakePhoneFolder()
    {
        // source.jpg in work is scratch. It is written as a JPEG and turned into the HEIC, then
        // overwritten with orientation 1 and turned into the HEIF.
        const QImage stored = FourColours(QSize(120, 80));
        const QString jpeg = work.filePath(u"source.jpg"_s);
        ASSERT_TRUE(WriteBytes(jpeg, JpegWithExif(stored, 6, {}, "1988:05:03 10:00:00")));
        ASSERT_TRUE(MakeHeic(jpeg, source.filePath(u"IMG_0001.heic"_s), 64));
        ASSERT_TRUE(WriteBytes(jpeg, JpegWithExif(stored, 1)));
        ASSERT_TRUE(MakeHeic(jpeg, source.filePath(u"IMG_0002.HEIF"_s)));
        // A transparent PNG with one opaque red pixel at its centre, (60, 40).
        QImage clear(120, 80, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        clear.setPixel(60, 40, qRgba(255, 0, 0, 255));
        ASSERT_TRUE(clear.save(source.filePath(u"logo.png"_s), "PNG"));
        ASSERT_TRUE(stored.save(source.filePath(u"sticker.webp"_s), "WEBP"));
        // The .jpeg has orientation 8, the other quarter turn; it sorts first and becomes tile 0.
        ASSERT_TRUE(WriteBytes(source.filePath(u"camera.jpeg"_s), JpegWithExif(stored, 8)));
        // Not a picture type, so it must not appear in the listing.
        ASSERT_TRUE(WriteBytes(source.filePath(u"notes.txt"_s), "not a picture"));
    }

    // Makes the screen with no parent and replaces its three open callbacks with lambdas that do
    // nothing, so a test that triggers them stays on this screen.
    Form_AlbumCreate* Open()
    {
        form = std::make_unique<Form_AlbumCreate>(nullptr);
        form->openCommonInput = [](QWidget*) {};
        form->openIndividualInput = [](QWidget*) {};
        form->openWhatRegister = [](QWidget*) {};
        form->show();
        return form.get();
    }
    // Looked up by object name on each call; findChild gives null if there is no such child.
    TileGrid* grid() { return form->findChild<TileGrid*>(u"TileGrid"_s); }
    // The spy is made before ShowFolder so that a page drawn during the call itself is caught. The
    // test waits only when no page has come yet, for up to 20 seconds, and a timeout fails the
    // test.
    void ShowFolder(const QString& folder)
    {
        QSignalSpy drawn(grid(), &TileGrid::pageDrawn);
        form->ShowFolder(folder);
        if (drawn.isEmpty()) {
            ASSERT_TRUE(drawn.wait(20000));
        }
    }
    void ChooseWhatAndDate() { ::ChooseWhatAndDate(form.get()); }

    // form is declared last so it is destroyed first, while the folders, the recorder and the
    // album it used still exist.
    TestAlbum album;
    MessageRecorder messages;
    QTemporaryDir source;
    QTemporaryDir work;
    std::unique_ptr<Form_AlbumCreate> form;
};

TEST_F(PhonePhotos, ListedShownUprightRegisteredUnderTheirTypeAndLoadedAgain)
{
    MakePhoneFolder();
    Open();
    ShowFolder(source.path());
    // The listing order ignores letter case, putting camera.jpeg before IMG_0001.heic, and
    // notes.txt is left out.
    ASSERT_EQ(form->Files(), (QStringList{u"camera.jpeg"_s, u"IMG_0001.heic"_s, u"IMG_0002.HEIF"_s,
                                          u"logo.png"_s, u"sticker.webp"_s}));
    // Every tile has its picture, turned upright: both turned photos stand on their short side.
    for (int k = 0; k < 5; ++k) {
        const QPixmap shown = Find<QLabel>(form.get(), u"Image1(%1)"_s.arg(k))->pixmap();
        ASSERT_FALSE(shown.isNull()) << k;
        // Tiles 0 and 1 hold the photos with orientations 8 and 6. Their 120×80 pixels, turned a
        // quarter, are taller than wide; the other three tiles stay landscape.
        EXPECT_EQ(shown.height() > shown.width(), k <= 1) << k;
    }
    // Height alone cannot tell a quarter turn one way from the other, so the corner colours of
    // tile 1 (orientation 6) and tile 0 (orientation 8) are checked against UprightCorners for
    // their own orientation.
    EXPECT_TRUE(SameColours(Corners(Find<QLabel>(form.get(), u"Image1(1)"_s)->pixmap().toImage()),
                            UprightCorners(6)));
    EXPECT_TRUE(SameColours(Corners(Find<QLabel>(form.get(), u"Image1(0)"_s)->pixmap().toImage()),
                            UprightCorners(8)));

    // B_Copy marks every listed photo and S_New registers them. The spy is made before the click
    // so that a page drawn during the click is not missed.
    ChooseWhatAndDate();
    Find<QPushButton>(form.get(), u"B_Copy"_s)->click();
    QSignalSpy drawn(grid(), &TileGrid::pageDrawn);
    Find<QPushButton>(form.get(), u"S_New"_s)->click();
    if (drawn.isEmpty()) {
        ASSERT_TRUE(drawn.wait(20000));
    }
    // Any message shown during registration fails the test and prints its texts.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u' ').toStdString();

    Zel_DBAccess db;
    S_DBOpen(db);
    // Serials 00001 to 00005 follow the listing order, and the type is the extension in capitals,
    // so .jpeg is stored as JPEG. 202005 and day 03 come from the date 2020/5/3 chosen above.
    EXPECT_EQ(Records(db), (QStringList{
                               u"00003/202005/00001.JPEG 03 fav=0   00000"_s,
                               u"00003/202005/00002.HEIC 03 fav=0   00000"_s,
                               u"00003/202005/00003.HEIF 03 fav=0   00000"_s,
                               u"00003/202005/00004.PNG 03 fav=0   00000"_s,
                               u"00003/202005/00005.WEBP 03 fav=0   00000"_s,
                           }));
    // Each stored file is found again by the path its record gives, whatever the type's length.
    const QStringList types = {u"JPEG"_s, u"HEIC"_s, u"HEIF"_s, u"PNG"_s, u"WEBP"_s};
    for (int i = 0; i < types.size(); ++i) {
        // i + 1 is the serial in listing order. PNG has three letters and the other types four.
        const QString path = F_PhotoPath(3, 2020, 5, i + 1, types[i]);
        EXPECT_FALSE(Zel_DecodePicture(path, QSize(40, 40)).isNull()) << path.toStdString();
    }
    // The stored HEIC reports 80×120, the upright size of its 120×80 pixels.
    EXPECT_EQ(Zel_PictureSize(u"00003/202005/00002.HEIC"_s), QSize(80, 120));
}

// A folder registered once: shown again, every tile says so and 全て複写 passes them over; a file
// renamed into another folder is still found; the same photo twice in a folder goes in once; a
// registered file marked by hand is asked about once.
TEST_F(PhonePhotos, RegisteredPhotosAreToldSkippedAndAskedAbout)
{
    // Three JPEGs with different fills, so each is a photo of its own.
    for (int i = 0; i < 3; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(40 * i, 100, 200 - 50 * i));
        ASSERT_TRUE(image.save(source.filePath(u"p%1.jpg"_s.arg(i)), "JPG"));
    }
    Open();
    ShowFolder(source.path());
    ChooseWhatAndDate();
    // Clicks a button by name. Only S_New waits for the page to be redrawn, because the result of
    // B_Copy is checked at once.
    auto press = [this](const QString& name) {
        QSignalSpy drawn(grid(), &TileGrid::pageDrawn);
        Find<QPushButton>(form.get(), name)->click();
        if (name == u"S_New"_s && drawn.isEmpty()) {
            ASSERT_TRUE(drawn.wait(20000));
        }
    };
    press(u"B_Copy"_s);
    press(u"S_New"_s);
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u' ').toStdString();
    // Text a tile shows for a registered photo: the what and the date it was registered under.
    const QString said = u"登録済み（花火 2020/05/03）"_s;
    auto registered = [this](int k) { return Find<QLabel>(form.get(), u"L_Registered(%1)"_s.arg(k)); };

    // The same folder again: all three are known, and 全て複写 marks none of them.
    ShowFolder(source.path());
    // All three were registered by the run above, so each tile shows the registered label.
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(registered(k)->isVisible()) << k;
        EXPECT_EQ(registered(k)->text(), said);
    }
    press(u"B_Copy"_s);
    // One message covers all three photos passed over, not one message each.
    EXPECT_EQ(messages.texts(),
              QStringList{u"アルバムに登録済みの写真（または同じ写真の二枚目）3枚は選びませんでした。"
                          u"　登録し直す写真は一枚ずつ選んで下さい。"_s});
    for (const PhotoMark& mark : form->FileMarks()) {
        EXPECT_EQ(mark.Mark, kMarkNone);
    }
    EXPECT_FALSE(Find<QPushButton>(form.get(), u"S_New"_s)->isEnabled()) << "nothing to register";

    // Another folder: p1 renamed, a new photo under two names, and one more new photo.
    QTemporaryDir other;
    // renamed.jpg holds p1's bytes under another name in another folder, and it must still be
    // found as registered.
    ASSERT_TRUE(QFile::copy(source.filePath(u"p1.jpg"_s), other.filePath(u"renamed.jpg"_s)));
    QImage fresh(64, 48, QImage::Format_RGB32);
    fresh.fill(Qt::darkMagenta);
    ASSERT_TRUE(fresh.save(other.filePath(u"a.jpg"_s), "JPG"));
    // a copy.jpg is a byte copy of a.jpg: the same photo twice in one folder.
    ASSERT_TRUE(QFile::copy(other.filePath(u"a.jpg"_s), other.filePath(u"a copy.jpg"_s)));
    fresh.fill(Qt::darkCyan);
    ASSERT_TRUE(fresh.save(other.filePath(u"b.jpg"_s), "JPG"));
    messages.clear();
    ShowFolder(other.path());
    // A space sorts before a dot, so a copy.jpg comes first and becomes tile 0.
    ASSERT_EQ(form->Files(), (QStringList{u"a copy.jpg"_s, u"a.jpg"_s, u"b.jpg"_s, u"renamed.jpg"_s}));
    // Neither copy of a is registered yet; only renamed.jpg, tile 3, is.
    EXPECT_FALSE(registered(0)->isVisible());
    EXPECT_FALSE(registered(2)->isVisible());
    EXPECT_TRUE(registered(3)->isVisible());
    press(u"B_Copy"_s);
    EXPECT_EQ(messages.texts().size(), 1);
    QStringList marks;
    for (const PhotoMark& mark : form->FileMarks()) {
        marks << mark.Mark;
    }
    // Of the two copies of a, the first in listing order is marked and the second is not. b is
    // marked, and renamed.jpg is passed over as known.
    EXPECT_EQ(marks, (QStringList{kMarkFirst, kMarkNone, kMarkFirst, kMarkNone}))
        << "the second a, the known p1";

    // By hand: asked once; No leaves it unmarked, Yes marks it, and it is not asked again.
    messages.clear();
    // The recorder answers the next question with No, so the click must leave tile 3 unmarked and
    // its option unchecked.
    messages.answers = {MsgAnswer::No};
    Find<QRadioButton>(form.get(), u"Option1(3)"_s)->click();
    EXPECT_EQ(form->FileMarks()[3].Mark, kMarkNone);
    EXPECT_FALSE(Find<QRadioButton>(form.get(), u"Option1(3)"_s)->isChecked());
    messages.answers = {MsgAnswer::Yes};
    Find<QRadioButton>(form.get(), u"Option1(3)"_s)->click();
    EXPECT_EQ(form->FileMarks()[3].Mark, kMarkFirst);
    // Unmarking with Option3 and marking again asks nothing more. The expected texts hold one
    // question for each earlier answer, two in all.
    Find<QRadioButton>(form.get(), u"Option3(3)"_s)->click();
    Find<QRadioButton>(form.get(), u"Option1(3)"_s)->click();
    EXPECT_EQ(
        messages.texts(),
        (QStringList{u"この写真はアルバムに登録済みです（花火 2020/05/03）。　もう一度登録しますか。"_s,
                     u"この写真はアルバムに登録済みです（花火 2020/05/03）。　もう一度登録しますか。"_s}));
    press(u"S_New"_s);
    Zel_DBAccess db;
    S_DBOpen(db);
    // Three records from the first run, plus one copy of a, b, and p1 once more.
    EXPECT_EQ(Records(db).size(), 3 + 3) << "a, b and p1 once more";
}

// The era table has two entries. A date before the first era's start has no era year, and a date
// after today is future.
TEST(CameraDate, UsedOnlyWithinTheErasAndNotAfterToday)
{
    const EraList eras = {{u"明治"_s, {1868, 1, 25}}, {u"昭和"_s, {1926, 12, 25}}};
    const QDate today(2026, 12, 13);
    struct Case {
        QDate taken;
        CameraDateUse use;
        QString text;
    };
    // A date equal to today is still usable, and one day later is future. The first era's own
    // start day is usable, and the day before it is not. A null date gives None and no text.
    const Case cases[] = {
        {{}, CameraDateUse::None, {}},
        {{1988, 5, 3}, CameraDateUse::Usable, u"撮影 1988/05/03"_s},
        {today, CameraDateUse::Usable, u"撮影 2026/12/13"_s},
        {today.addDays(1), CameraDateUse::Future, u"撮影 2026/12/14（未来の日付）"_s},
        {{1868, 1, 25}, CameraDateUse::Usable, u"撮影 1868/01/25"_s},
        {{1868, 1, 24}, CameraDateUse::BeforeEras, u"撮影 1868/01/24（元号の範囲外）"_s},
    };
    for (const Case& c : cases) {
        const CameraDateUse use = F_CameraDateUse(c.taken, eras, today);
        EXPECT_EQ(use, c.use) << c.taken.toString().toStdString();
        EXPECT_EQ(F_CameraDateText(c.taken, use), c.text);
    }
    // With an empty era table, even a date of 1988 falls outside every era.
    EXPECT_EQ(F_CameraDateUse({1988, 5, 3}, {}, today), CameraDateUse::BeforeEras)
        << "no era table: no era year";
}

// The tiles show each camera date; one action gives every marked photo with a usable one its own
// date, tells about the future one, and leaves the others on the common date.
TEST_F(PhonePhotos, CameraDatesShownAndUsedForTheMarkedPhotos)
{
    // Today is fixed at 2026/12/13, so the 2999 date is the only future one.
    Zel_SetClock(QDateTime({2026, 12, 13}, {12, 0}));
    const QImage stored = FourColours(QSize(90, 60));
    const QString jpeg = work.filePath(u"source.jpg"_s);
    ASSERT_TRUE(WriteBytes(jpeg, JpegWithExif(stored, 1, {}, "2019:08:15 09:30:00")));
    ASSERT_TRUE(MakeHeic(jpeg, source.filePath(u"a.heic"_s)));
    // b.jpg gets its date through the third argument rather than the fourth, and its tile shows
    // the date all the same.
    ASSERT_TRUE(WriteBytes(source.filePath(u"b.jpg"_s), JpegWithExif(stored, 1, "1988:05:03 10:00:00")));
    ASSERT_TRUE(WriteBytes(source.filePath(u"c.jpg"_s),
                           JpegWithExif(stored.mirrored(), 1, {}, "2999:01:01 00:00:00")));
    // d.jpg has no date at all.
    ASSERT_TRUE(WriteBytes(source.filePath(u"d.jpg"_s), JpegWithExif(stored.mirrored(true, true), 1)));
    ASSERT_TRUE(WriteBytes(source.filePath(u"e.jpg"_s),
                           JpegWithExif(stored.rgbSwapped(), 1, {}, "2001:01:01 00:00:00")));
    Open();
    ShowFolder(source.path());
    // Tiles in listing order: 0 a.heic, 1 b.jpg, 2 c.jpg, 3 d.jpg, 4 e.jpg.
    auto camera = [this](int k) { return Find<QLabel>(form.get(), u"L_Camera(%1)"_s.arg(k)); };
    EXPECT_EQ(camera(0)->text(), u"撮影 2019/08/15"_s);
    EXPECT_EQ(camera(1)->text(), u"撮影 1988/05/03"_s);
    EXPECT_EQ(camera(2)->text(), u"撮影 2999/01/01（未来の日付）"_s);
    EXPECT_TRUE(camera(2)->isVisible());
    EXPECT_FALSE(camera(3)->isVisible()) << "no date, nothing said";

    ChooseWhatAndDate();
    // Marks only the first four, so e.jpg keeps its date but stays unmarked.
    for (int k = 0; k < 4; ++k) {
        Find<QRadioButton>(form.get(), u"Option1(%1)"_s.arg(k))->click();
    }
    // a and b get their own dates. c is future and is counted in the message; d has no date and is
    // not counted. Both stay on the common date 2020/5/3.
    Find<QPushButton>(form.get(), u"B_CameraDate"_s)->click();
    EXPECT_EQ(messages.texts(),
              QStringList{u"2枚の写真に撮影日を入れました。　撮影日が未来の日付か元号の範囲外の写真が1枚"
                          u"あります。　これらは共通の日付のままです。"_s});
    QSignalSpy drawn(grid(), &TileGrid::pageDrawn);
    Find<QPushButton>(form.get(), u"S_New"_s)->click();
    if (drawn.isEmpty()) {
        ASSERT_TRUE(drawn.wait(20000));
    }
    Zel_DBAccess db;
    S_DBOpen(db);
    // a is serial 1 under 2019/08 with day 15, and b is serial 2 under 1988/05 with day 03. c and
    // d are serials 3 and 4 on the common date. Sorting puts 198805 first.
    EXPECT_EQ(Records(db), (QStringList{
                               u"00003/198805/00002.JPG 03 fav=0   00000"_s,
                               u"00003/201908/00001.HEIC 15 fav=0   00000"_s,
                               u"00003/202005/00003.JPG 03 fav=0   00000"_s,
                               u"00003/202005/00004.JPG 03 fav=0   00000"_s,
                           }))
        << "e.jpg was not marked";
    // Unsets the clock fixed at the start.
    Zel_SetClock(std::nullopt);
}

TEST(SourceFolder, PhoneTypesListedInAnyLetterCase)
{
    QTemporaryDir dir;
    for (const char16_t* name :
         {u"a.heic", u"B.HEIF", u"c.Png", u"d.webp", u"e.JPEG", u"f.jpg", u"g.avif", u"h.txt"}) {
        // Empty files are enough, since only names are matched.
        QFile(dir.filePath(QString::fromUtf16(name))).open(QIODevice::WriteOnly);
    }
    // The patterns are in capitals yet match any letter case; .avif and .txt are not in the list.
    // The result is in name order without regard to case.
    EXPECT_EQ(
        Zel_PictureFiles(dir.path(), u"*.BMP;*.ICO;*.EMF;*.JPG;*.GIF;*.JPEG;*.PNG;*.HEIC;*.HEIF;*.WEBP"_s),
        (QStringList{u"a.heic"_s, u"B.HEIF"_s, u"c.Png"_s, u"d.webp"_s, u"e.JPEG"_s, u"f.jpg"_s}));
}

} // namespace
