/*
 * Drives Form_AlbumEdit over photos that Store puts on disk and in 管理DB, then checks the shown
 * messages, the records (Records), the files (StoreFiles), the turns (Turns) and the file hashes.
 * The fixture registers whats 3 and 4 and opens the form with both input dialogs stubbed. Pick
 * imitates a user who settles on a combo item, and waits for TileGrid::pageDrawn when a day loads.
 * The last test without the form checks F_EditPreviewTexts against the screen's globals.
 */
#include "PhotoRecords.h"
#include "ScreenDriver.h"
#include "TestSupport.h"

#include "editing/Form_AlbumEdit.h"
#include "editing/Form_EditPreview.h"
#include "input/TileGrid.h"
#include "store/AlbumStore.h"

#include "db/Zel_DBAccess.h"
#include "master/Calendar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One photo to store: its what, date and serial, with a default type, favourite flag, blank title
// and persons code.
struct Stored {
    int what, yy, mm, dd, serial;
    QString type = u"JPG"_s;
    QString fav = u"0"_s;
    QString title = u" "_s;
    QString persons = u"00000"_s;
};

// Writes a 64x48 blue picture at the F_PhotoPath of the photo, creating its folder first. It then
// inserts the matching 管理DB row with bound values, with the what going into ka_baid. The image is
// always saved in JPG format, whatever s.type says.
void Store(const Stored& s)
{
    const QString path = F_PhotoPath(s.what, s.yy, s.mm, s.serial, s.type);
    QDir().mkpath(QFileInfo(path).path());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path, "JPG"));
    Zel_DBAccess db;
    S_DBOpen(db);
    ASSERT_TRUE(db.F_MDBInsert(
        u"管理DB"_s, u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_ok,ka_taitol,ka_nameid,ka_keisiki"_s,
        u"?,?,?,?,?,?,?,?,?"_s, {s.yy, s.mm, s.dd, s.what, s.serial, s.fav, s.title, s.persons, s.type}));
}

// Every record as "path day fav title persons", sorted.
QStringList Records()
{
    // A new connection on each call, so the result shows only what the form has committed.
    Zel_DBAccess db;
    S_DBOpen(db);
    // The :: reaches the global Records(db). Unqualified lookup would find this function in the
    // anonymous namespace first.
    return ::Records(db);
}

QStringList StoreFiles()
{
    QStringList files;
    // The five-character pattern picks the what folders in the working directory, such as 00003.
    // Their month folders, such as 200005, are walked next, giving paths like
    // "00003/200005/00001.JPG".
    for (const QString& what : QDir().entryList({u"?????"_s}, QDir::Dirs)) {
        for (const QString& month : QDir(what).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QString& f : QDir(what + u"/"_s + month).entryList(QDir::Files)) {
                files << what + u"/"_s + month + u"/"_s + f;
            }
        }
    }
    // Sorted, so comparisons do not depend on the order the file system lists entries in.
    files.sort();
    return files;
}

class AlbumEdit : public ::testing::Test {
protected:
    void SetUp() override { AddWhatsForSmallTiles({{3, u"花火"_s}, {4, u"運動会"_s}}); }

    void Open()
    {
        form = std::make_unique<Form_AlbumEdit>(nullptr);
        // Both dialogs are stubbed so that nothing modal opens. Tests replace them with lambdas
        // that set the G_Photo globals for G_PhotoIndex.
        form->openCommonInput = [](QWidget*) {};
        form->openIndividualInput = [](QWidget*) {};
        form->show();
    }

    void Pick(const QString& name, const QString& item)
    {
        auto* box = Find<QComboBox>(form.get(), name);
        const int i = box->findText(item);
        ASSERT_GE(i, 0) << item.toStdString() << " in " << ComboTexts(box).join(u',').toStdString();
        // The spy exists before the change, so a page drawn while activated runs is still counted.
        // Only C_YMD_List waits, because only a day choice loads tiles.
        QSignalSpy drawn(form->findChild<TileGrid*>(u"TileGrid"_s), &TileGrid::pageDrawn);
        box->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted by hand to act as a settled choice.
        Q_EMIT box->activated(i);
        if (name == u"C_YMD_List"_s && drawn.isEmpty()) {
            ASSERT_TRUE(drawn.wait(10000));
        }
    }

    void Load(const QString& what, const QString& day)
    {
        Pick(u"C_Ba"_s, what);
        Pick(u"C_YMD_List"_s, day);
    }

    void Option(int which, int tile)
    {
        // Radio buttons are named Option<which>(<tile>). In these tests which 1 marks a tile for
        // change (変更) and which 2 marks it for deletion (削除).
        Find<QRadioButton>(form.get(), u"Option%1(%2)"_s.arg(which).arg(tile))->click();
    }
    void SetDate(const QString& y, const QString& m, const QString& d)
    {
        Find<QLineEdit>(form.get(), u"T_YY"_s)->setText(y);
        Find<QLineEdit>(form.get(), u"T_MM"_s)->setText(m);
        Find<QLineEdit>(form.get(), u"T_DD"_s)->setText(d);
    }
    void Save() { Find<QPushButton>(form.get(), u"S_New"_s)->click(); }

    TestAlbum album;
    MessageRecorder messages;
    std::unique_ptr<Form_AlbumEdit> form;
};

// The arrow keys on a closed choice box only move through its items: the day loads, and the new
// what is judged, when the user settles on one (Enter, or Tab out of the box).
TEST_F(AlbumEdit, ArrowKeysActOnlyOnASettledChoice)
{
    Store({3, 2000, 5, 12, 1});
    Store({3, 2000, 5, 13, 2});
    Open();
    ShowActive(form.get());
    Pick(u"C_Ba"_s, u"花火"_s);
    auto* days = Find<QComboBox>(form.get(), u"C_YMD_List"_s);
    days->setFocus(Qt::TabFocusReason);
    // Index 0 is the prompt, so two Downs land on index 2, the 13th, without loading anything.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(days->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), days) << "nothing loaded on the way";
    EXPECT_FALSE(Find<QWidget>(form.get(), u"Frame2(0)"_s)->isVisible());
    {
        QSignalSpy drawn(form->findChild<TileGrid*>(u"TileGrid"_s), &TileGrid::pageDrawn);
        Key(Qt::Key_Return);
        ASSERT_TRUE(drawn.wait(10000));
    }
    EXPECT_EQ(Find<QLabel>(form.get(), u"Image1(0)"_s)->accessibleName(), u"00002.JPG"_s) << "the 13th";

    auto* newWhat = Find<QComboBox>(form.get(), u"C_Ba1"_s);
    newWhat->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Down);
    // The first Down reaches 花火, the current what, but no refusal appears until the choice is
    // settled.
    EXPECT_EQ(newWhat->currentText(), u"花火"_s);
    EXPECT_TRUE(messages.texts().isEmpty()) << "passing the current what says nothing";
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_TRUE(messages.texts().isEmpty());
    // Settled on it by leaving the box: now it is a choice, and refused as one.
    Key(Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), QStringList{u"現在なに？と同一の場合は選択する必要はありません。"_s});
    EXPECT_EQ(newWhat->currentIndex(), 0);
}

TEST_F(AlbumEdit, DayLoadsItsPhotosInSerialOrder)
{
    // The photos are stored out of order. The tiles must still show serials 2, 5 and 9 in that
    // order.
    for (int serial : {9, 2, 5}) {
        Store({3, 2000, 5, 12, serial});
    }
    Store({3, 2000, 5, 13, 1});
    Open();
    Pick(u"C_Ba"_s, u"花火"_s);
    EXPECT_EQ(ComboTexts(Find<QComboBox>(form.get(), u"C_YMD_List"_s)),
              (QStringList{u"いつ？を選んで下さい"_s, u"2000年05月12日"_s, u"2000年05月13日"_s}));
    Pick(u"C_YMD_List"_s, u"2000年05月12日"_s);
    const QStringList expected = {u"00002.JPG"_s, u"00005.JPG"_s, u"00009.JPG"_s};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Find<QLabel>(form.get(), u"Image1(%1)"_s.arg(k))->toolTip(), expected[k]);
    }
    EXPECT_FALSE(Find<QLabel>(form.get(), u"Image1(0)"_s)->pixmap().isNull());
    EXPECT_EQ(Find<QLineEdit>(form.get(), u"T_YY"_s)->text(), u"2000"_s);
    Pick(u"C_Ba"_s, u"運動会"_s);
    // A what without photos leaves a single item saying there are no days.
    EXPECT_EQ(ComboTexts(Find<QComboBox>(form.get(), u"C_YMD_List"_s)), QStringList{u"いつ？がありません"_s});
}

TEST_F(AlbumEdit, DayChangeKeepsTheFileMonthChangeMovesItUnderTheNextSerials)
{
    // Trace: photo 0 takes its own date, 5/20, so it keeps 200005/00001, its favourite flag and
    // its title, with day 20. Photos 1 and 2 take the screen date 6/2 and, because June's serial 1
    // is taken, become June serials 2 and 3.
    Store({3, 2000, 5, 12, 1, u"JPG"_s, u"1"_s, u"海"_s});
    Store({3, 2000, 5, 12, 2});
    Store({3, 2000, 5, 12, 3});
    Store({3, 2000, 6, 1, 1}); // serial 1 of June is taken
    Open();
    Load(u"花火"_s, u"2000年05月12日"_s);
    // Photo 0 gets its own day in May; photos 1 and 2 follow the screen date into June.
    form->openIndividualInput = [](QWidget*) {
        G_PhotoYY[G_PhotoIndex] = u"2000"_s;
        G_PhotoMM[G_PhotoIndex] = u"5"_s;
        G_PhotoDD[G_PhotoIndex] = u"20"_s;
    };
    // A click on a tile opens the individual input, whose stub above sets that photo's own date.
    QTest::mouseClick(Find<QLabel>(form.get(), u"Image1(0)"_s), Qt::LeftButton);
    SetDate(u"2000"_s, u"6"_s, u"2"_s);
    Option(1, 0);
    Option(1, 1);
    Option(1, 2);
    Save();
    EXPECT_EQ(messages.texts(), QStringList{u"正常に修正されました。画面を終了します。"_s});
    EXPECT_EQ(Records(), (QStringList{u"00003/200005/00001.JPG 20 fav=1 海 00000"_s,
                                      u"00003/200006/00001.JPG 01 fav=0   00000"_s,
                                      u"00003/200006/00002.JPG 02 fav=0   00000"_s,
                                      u"00003/200006/00003.JPG 02 fav=0   00000"_s}));
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00001.JPG"_s, u"00003/200006/00001.JPG"_s,
                                         u"00003/200006/00002.JPG"_s, u"00003/200006/00003.JPG"_s}));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(AlbumEdit, NewWhatDeleteAndFavouritesOnlyForChangedPhotos)
{
    Store({3, 2000, 5, 12, 1});
    Store({3, 2000, 5, 12, 2});
    // Trace: tile 0 changes to what 4 and becomes 00004/200005/00001. Tile 1's favourite is
    // ignored because the tile is not marked for change. Tile 2, the small-letter jpg, is deleted
    // after the Yes answer, and tile 1 stays as it was.
    Store({3, 2000, 5, 12, 7, u"jpg"_s}); // a stored name in small letters
    Open();
    Load(u"花火"_s, u"2000年05月12日"_s);
    Pick(u"C_Ba1"_s, u"運動会"_s);
    Option(1, 0);
    Find<QCheckBox>(form.get(), u"お気に入り(1)"_s)->click(); // left at 解除: not saved
    Option(2, 2);
    Find<QCheckBox>(form.get(), u"お気に入り(2)"_s)->click(); // refused on a 削除 tile
    EXPECT_FALSE(Find<QCheckBox>(form.get(), u"お気に入り(2)"_s)->isChecked());
    // Queued answer to the deletion confirmation.
    messages.answers = {MsgAnswer::Yes};
    Save();
    EXPECT_EQ(messages.texts(), (QStringList{u"削除が指定されているため、お気に入りの指定はできません。"_s,
                                             u"削除すると、元のファイルは無くなります。　続行しますか。"_s,
                                             u"正常に修正されました。画面を終了します。"_s}));
    EXPECT_EQ(Records(), (QStringList{u"00003/200005/00002.JPG 12 fav=0   00000"_s,
                                      u"00004/200005/00001.JPG 12 fav=0   00000"_s}));
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00002.JPG"_s, u"00004/200005/00001.JPG"_s}));
}

// A deletion alone makes no folder for the new what or the new month it does not go to.
TEST_F(AlbumEdit, FoldersAreMadeOnlyForPhotosPlacedInThem)
{
    Store({3, 2000, 5, 12, 1});
    Store({3, 2000, 5, 12, 2});
    Open();
    Load(u"花火"_s, u"2000年05月12日"_s);
    Pick(u"C_Ba1"_s, u"運動会"_s);
    SetDate(u"2000"_s, u"7"_s, u"1"_s);
    // Only tile 0 is marked, and it is marked for deletion, so nothing is moved to the new what or
    // to July.
    Option(2, 0);
    messages.answers = {MsgAnswer::Yes};
    Save();
    EXPECT_EQ(messages.texts().last(), u"正常に修正されました。画面を終了します。"_s);
    EXPECT_EQ(StoreFiles(), QStringList{u"00003/200005/00002.JPG"_s});
    EXPECT_FALSE(QDir(u"00004"_s).exists());
    EXPECT_FALSE(QDir(u"00003/200007"_s).exists());
}

TEST_F(AlbumEdit, ChoosingTheCurrentWhatAsNewWhatIsRefused)
{
    Store({3, 2000, 5, 12, 1});
    Open();
    Load(u"花火"_s, u"2000年05月12日"_s);
    Pick(u"C_Ba1"_s, u"花火"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"現在なに？と同一の場合は選択する必要はありません。"_s});
    EXPECT_EQ(Find<QComboBox>(form.get(), u"C_Ba1"_s)->currentIndex(), 0);
}

TEST_F(AlbumEdit, FailedSaveKeepsRecordAndFileAndClaimsNothing)
{
    Store({3, 2000, 5, 12, 1, u"JPG"_s, u"0"_s, u"海"_s});
    Open();
    Load(u"花火"_s, u"2000年05月12日"_s);
    SetDate(u"2000"_s, u"7"_s, u"1"_s);
    Option(1, 0);
    // The trigger aborts every insert into 管理DB, so a save that moves the photo into July fails.
    // The record, the file and the open form must all stay.
    album.sabotage(u"CREATE TRIGGER refuse BEFORE INSERT ON 管理DB BEGIN SELECT RAISE(ABORT, 'full'); END"_s);
    Save();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.texts().front().startsWith(u"次の写真は修正できませんでした。"_s));
    EXPECT_EQ(Records(), QStringList{u"00003/200005/00001.JPG 12 fav=0 海 00000"_s});
    EXPECT_EQ(StoreFiles(), QStringList{u"00003/200005/00001.JPG"_s});
    EXPECT_TRUE(form->isVisible());
}

TEST_F(AlbumEdit, TooManyPersonsWithTheCommonOnesIsRefused)
{
    // 45 five-digit ids plus a closing 00000 make the stored code. With the ten common persons
    // 100..109 that is 55 persons, and the save is refused with the record kept as it was.
    QString persons;
    for (int id = 1; id <= 45; ++id) {
        persons += F_ZeroPad(id, 5);
    }
    Store({3, 2000, 5, 12, 1, u"JPG"_s, u"0"_s, u" "_s, persons + u"00000"_s});
    Open();
    Load(u"花火"_s, u"2000年05月12日"_s);
    for (int k = 0; k < 10; ++k) {
        G_CommonPersons[k] = Int16(100 + k);
    }
    G_CommonPersonCount = 10;
    Option(1, 0);
    Save();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.texts().front().contains(u"00001.JPG"_s));
    ASSERT_EQ(Records().size(), 1);
    EXPECT_TRUE(Records().front().contains(persons));
}

TEST_F(AlbumEdit, PreviewShowsWhatWillBeSaved)
{
    Zel_DBAccess db;
    S_DBOpen(db);
    ASSERT_TRUE(db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                               u"?,?,?,?,?,?,?"_s, {1, u"太郎"_s, 1995, 1, 1, 1, 0}));
    ASSERT_TRUE(
        db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_sex,na_guid"_s, u"?,?,?,?"_s, {2, u"花子"_s, 2, 0}));
    // The photo arrays are sized for one photo, and its persons are ids 1 and 2, 太郎 and 花子.
    S_SizePhotoArrays(1);
    G_PhotoPersons[0] = 1;
    G_PhotoPersons[1] = 2;
    G_CurrentWhat = 3;
    G_EditScreenYY = u"2000"_s;
    G_EditScreenMM = u"5"_s;
    G_EditScreenDD = u"12"_s;
    struct Case {
        const char* what;
        EditPreviewInput input;
        Int16 newWhat;
        QString common;
        QString hosokuStart;
        QString title;
    };
    // Each case sets the screen's new what and common title, then checks the start of the
    // supplement text and the title. A blank title counts as none, so the common title is used in
    // its place.
    const Case cases[] = {
        {"cleared date boxes show the screen date",
         {0, {}, {}, {}, 0, {}},
         0,
         {},
         u"2000年5月12日撮影"_s,
         {}},
        {"own date and title",
         {0, u"2001"_s, u"1"_s, u"2"_s, 0, u"海"_s},
         0,
         u"共通"_s,
         u"2001年1月2日撮影"_s,
         u"海"_s},
        {"common title when none of its own",
         {0, {}, {}, {}, 0, u" "_s},
         0,
         u"共通"_s,
         u"2000年5月12日"_s,
         u"共通"_s},
        {"the screen's new what", {0, {}, {}, {}, 0, {}}, 4, {}, u"2000年5月12日"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G_EditNewWhat = c.newWhat;
        G_CommonTitle = c.common;
        // Today is passed as a fixed date, so the texts do not depend on the day the test runs.
        const EditPreviewTexts texts = F_EditPreviewTexts(db, c.input, QDate(2026, 12, 12));
        EXPECT_TRUE(texts.hosoku.startsWith(c.hosokuStart)) << texts.hosoku.toStdString();
        EXPECT_EQ(texts.title, c.title);
        // What 4 is shown as 運動会 when it is set as the new what. Otherwise the current what 3, 花火,
        // is shown.
        EXPECT_TRUE(texts.hosoku.contains(c.newWhat == 4 ? u"運動会"_s : u"花火"_s))
            << texts.hosoku.toStdString();
        EXPECT_TRUE(texts.hosoku.contains(u" 花子 "_s)) << texts.hosoku.toStdString();
        EXPECT_FALSE(texts.hosoku.contains(u"2026年前"_s));
    }
    // An empty era table: no era part, two blanks follow 日撮影.
    album.sabotage(u"DELETE FROM 元号DB"_s);
    const EditPreviewTexts noEra = F_EditPreviewTexts(db, {0, {}, {}, {}, 0, {}}, QDate(2026, 12, 12));
    EXPECT_TRUE(noEra.hosoku.startsWith(u"2000年5月12日撮影  "_s)) << noEra.hosoku.toStdString();
    EXPECT_FALSE(noEra.hosoku.contains(u"平成"_s));
}

} // namespace

namespace {
// "month/serial" → ka_kaiten of every record.
QMap<QString, int> Turns()
{
    // Maps every record's month and serial to its turn. For example, serial 2 of May becomes the
    // key "5/2".
    Zel_DBAccess db;
    S_DBOpen(db);
    Zel_Recordset rec;
    QMap<QString, int> turns;
    EXPECT_TRUE(db.F_MDBSelect(rec, u"Ka_mm,ka_syaid,ka_kaiten"_s, u"管理DB"_s, QString(), QString()));
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        int month = 0;
        int serial = 0;
        int turn = 0;
        rec.Get(u"Ka_mm", month);
        rec.Get(u"ka_syaid", serial);
        rec.Get(u"ka_kaiten", turn);
        turns.insert(u"%1/%2"_s.arg(month).arg(serial), turn);
    }
    return turns;
}

QMap<QString, QByteArray> Hashes()
{
    QMap<QString, QByteArray> hashes;
    for (const QString& file : StoreFiles()) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // SHA-256 of each stored file, so a test can show that turning never rewrites a file.
        hashes.insert(file, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return hashes;
}

void Choose(QWidget* form, const QString& button, const QString& action)
{
    // Triggers the action with this text from the menu owned by the button. It waits up to three
    // seconds for a redraw only when none has come yet, and records a failure when no action
    // matches.
    auto* owner = Find<QAbstractButton>(form, button);
    ASSERT_NE(owner->findChild<QMenu*>(), nullptr) << button.toStdString();
    for (QAction* a : owner->findChild<QMenu*>()->actions()) {
        if (a->text() == action) {
            QSignalSpy drawn(form->findChild<TileGrid*>(u"TileGrid"_s), &TileGrid::pageDrawn);
            a->trigger();
            if (drawn.isEmpty()) {
                drawn.wait(3000);
            }
            return;
        }
    }
    ADD_FAILURE() << action.toStdString();
}
} // namespace

// A turn goes into the album at once, from a tile, from 印の写真を回す for the 変更 photos, and from the
// individual input; the files stay byte for byte, and a later save that moves a photo keeps its turn.
TEST_F(AlbumEdit, TurnsAreKeptInTheAlbumAndNeverInTheFile)
{
    for (int serial : {1, 2, 3}) {
        Store({3, 2000, 5, 12, serial});
    }
    const QMap<QString, QByteArray> before = Hashes();
    Open();
    Load(u"花火"_s, u"2000年05月12日"_s);
    // Newly stored photos all start at turn 0.
    EXPECT_EQ(Turns(), (QMap<QString, int>{{u"5/1"_s, 0}, {u"5/2"_s, 0}, {u"5/3"_s, 0}}));
    const QSize wide = Find<QLabel>(form.get(), u"Image1(0)"_s)->pixmap().size();
    // The 64x48 picture draws wider than tall, so a right turn must show it transposed.
    ASSERT_GT(wide.width(), wide.height());

    Choose(form.get(), u"S_Turn(0)"_s, u"右に回す"_s);
    EXPECT_EQ(Turns(), (QMap<QString, int>{{u"5/1"_s, 1}, {u"5/2"_s, 0}, {u"5/3"_s, 0}}));
    EXPECT_EQ(Find<QLabel>(form.get(), u"Image1(0)"_s)->pixmap().size(), wide.transposed()) << "drawn turned";

    // Without marked photos the marked turn only asks for marks. After tiles 1 and 2 are marked,
    // the flip takes each of them from 0 to 2.
    Choose(form.get(), u"S_TurnMarked"_s, u"上下を反転"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"回す写真に印を付けて下さい。"_s});
    Option(1, 1);
    Option(1, 2);
    Choose(form.get(), u"S_TurnMarked"_s, u"上下を反転"_s);
    EXPECT_EQ(Turns(), (QMap<QString, int>{{u"5/1"_s, 1}, {u"5/2"_s, 2}, {u"5/3"_s, 2}}));

    // The individual input stub sets turn 3 for the clicked tile 2, and the turn is stored at
    // once.
    form->openIndividualInput = [](QWidget*) { G_PhotoTurn[G_PhotoIndex] = 3; };
    QTest::mouseClick(Find<QLabel>(form.get(), u"Image1(2)"_s), Qt::LeftButton);
    EXPECT_EQ(Turns(), (QMap<QString, int>{{u"5/1"_s, 1}, {u"5/2"_s, 2}, {u"5/3"_s, 3}}));

    // While the album is locked the left turn stores nothing, so photo 5/1 keeps 1.
    G_Lock = 1;
    Choose(form.get(), u"S_Turn(0)"_s, u"左に回す"_s);
    EXPECT_EQ(Turns().value(u"5/1"_s), 1) << "not while the album is locked";
    G_Lock = 0;
    EXPECT_EQ(Hashes(), before);

    // Photos 2 and 3 move into June, under its first serials, with their turns.
    messages.clear();
    // Tiles 1 and 2 are still marked for change, so saving with a June date moves them to June
    // serials 1 and 2 with turns 2 and 3, while 5/1 stays.
    SetDate(u"2000"_s, u"6"_s, u"1"_s);
    Save();
    EXPECT_EQ(messages.texts(), QStringList{u"正常に修正されました。画面を終了します。"_s});
    EXPECT_EQ(Turns(), (QMap<QString, int>{{u"5/1"_s, 1}, {u"6/1"_s, 2}, {u"6/2"_s, 3}}));
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00001.JPG"_s, u"00003/200006/00001.JPG"_s,
                                         u"00003/200006/00002.JPG"_s}));
}
