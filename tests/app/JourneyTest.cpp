// One user's whole journey through the real screens, each opened from the menu: a new album,
// the registers, two registrations from a folder of photos, an extraction played in the player,
// and two edits. After every stage the album store and 管理DB must describe the same photos.

#include "PhotoRecords.h"
#include "ScreenDriver.h"
#include "TestSupport.h"

#include "app/AlbumChoice.h"
#include "app/Form_Menu.h"
#include "app/Zel_Main.h"
#include "db/Zel_ConstDef.h"
#include "db/Zel_DBAccess.h"
#include "input/TileGrid.h"
#include "platform/Clock.h"
#include "platform/JapaneseText.h"
#include "play/Form_Player.h"
#include "play/PlayLogic.h"
#include "store/AlbumStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The photos in the user's folder, and what the journey does with each.
struct SourcePhoto {
    // Name of the file written into the 写真 folder; the expected records and folder listings refer
    // to photos by this name.
    QString name;
    // Fill colour of the whole picture, which is how SourceOf later tells which source photo an
    // album file or a player tile shows.
    QColor colour;
};
// The order is the folder's name order, so the index of each photo matches the tile index used
// below: a.jpg is tile 0 and f.jpg is tile 5.
const QList<SourcePhoto> kSource = {
    {u"a.jpg"_s, Qt::red},      // 複写 and お気に入り
    {u"b.jpg"_s, Qt::green},    // 複写; editing moves it to September
    {u"c.jpg"_s, Qt::blue},     // 移動; editing deletes it
    {u"d.jpg"_s, Qt::yellow},   // 複写 with its own date, what and title
    {u"e.jpg"_s, Qt::magenta},  // the second 登録: the date help's date, 花子 alone
    {u"f.jpg"_s, Qt::darkCyan}, // never marked
};

// Persons as their codes are written: 太郎 1, 花子 2, 次郎 3 (in birth-date order as well).
const QString kAllThree = u"00001000020000300000"_s;
// Person lists are runs of five-digit codes closed by 00000, so 花子 alone is 00002 followed by
// 00000.
const QString kHanakoAlone = u"0000200000"_s;

// The supplement text of the photos of 1 March 2010: 太郎 and 花子 have their birthdays later in the year.
const QString kMarchText = u"2010年3月1日撮影 平成22年  16年前 公園 太郎=19才 花子=17才 次郎=4才 "_s;

// The last message of every successful edit. The editing stages expect it after any confirmation
// message.
const QString kDone = u"正常に修正されました。画面を終了します。"_s;

void Focus(QWidget* control)
{
    // The window must be the active one before setFocus, or the focus change would not reach the
    // control.
    WaitForKeyboard(control->window());
    control->setFocus(Qt::TabFocusReason);
    // Delivers the focus events now, so the screen's own focus handlers have run before the caller
    // types or sets text.
    QApplication::processEvents();
}

// Japanese text arrives whole, as an input method commits it.
void Commit(QLineEdit* box, const QString& text)
{
    Focus(box);
    // setText stands for the commit, because key clicks cannot carry Japanese text. Focusing first
    // makes the box the current control, as it would be when a user types.
    box->setText(text);
}

// A user's choice in a choice box: the item whose text starts with text.
void Pick(QComboBox* box, const QString& text)
{
    // Matching by start lets the caller give only the known part of an item: "平成22:" picks the era
    // item whatever follows the colon.
    const int i = box->findText(text, Qt::MatchStartsWith);
    // On failure the message lists every item of the box. The ASSERT only returns from Pick, so
    // the test goes on and later checks fail.
    ASSERT_GE(i, 0) << text.toStdString() << " in " << ComboTexts(box).join(u',').toStdString();
    box->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices.
    // Emitting it runs the screen's handler as a real pick would.
    Q_EMIT box->activated(i);
    QApplication::processEvents();
}

// Controls of an indexed array are named with their index in parentheses, so At(menu, "Command1",
// 6) finds "Command1(6)". The default type suits menu buttons.
template <class T = QPushButton> T* At(const QWidget* screen, const char* name, int k)
{
    return Find<T>(screen, QString::fromUtf8(name) + u'(' + QString::number(k) + u')');
}

// Runs action and waits until the screen's tiles show the page it asked for.
void WaitForTiles(QWidget* screen, const std::function<void()>& action)
{
    // The spy exists before the action runs, so a page drawn synchronously inside the action is
    // still caught.
    QSignalSpy drawn(Find<TileGrid>(screen, u"TileGrid"_s), &TileGrid::pageDrawn);
    action();
    // If the page was already drawn, waiting again would block until the timeout and fail.
    if (drawn.isEmpty()) {
        ASSERT_TRUE(drawn.wait(10000));
    }
}

// Every file below the album's what folders (the 5-digit folders), hidden ones included.
QStringList StoreFiles()
{
    QStringList files;
    // The pattern matches every five-character folder name in the current folder, which is the
    // album once Zel_EnterAlbum has run.
    for (const QString& what : QDir().entryList({u"?????"_s}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Hidden and system files are listed too, so a stray file left in the store breaks the
        // comparison with the records.
        QDirIterator it(what, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Paths are made relative to the album, the same form as the record paths, for example
            // "00001/201003/00001.JPG".
            files << QDir().relativeFilePath(it.next());
        }
    }
    // Sorted, so the list compares equal to the sorted record paths whatever order the directory
    // walk gave.
    files.sort();
    return files;
}

// Which source photo a picture shows, told by its colour; "?" when none is near.
QString SourceOf(const QImage& picture)
{
    // A file that is missing or unreadable gives a null image, and so "?".
    if (picture.isNull()) {
        return u"?"_s;
    }
    // JPEG compression shifts colours slightly, so each channel is allowed 40 of play. For
    // example, a centre pixel of (230, 20, 10) is within 40 of red's (255, 0, 0) on every channel
    // and reads as a.jpg.
    const QColor seen = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    for (const SourcePhoto& p : kSource) {
        if (std::abs(seen.red() - p.colour.red()) < 40 && std::abs(seen.green() - p.colour.green()) < 40 &&
            std::abs(seen.blue() - p.colour.blue()) < 40) {
            // The first photo within tolerance wins. The six colours are far enough apart that at
            // most one can match.
            return p.name;
        }
    }
    return u"?"_s;
}

struct Record {
    // path is relative to the album folder. date is in ISO form, fav is "0" or "1", and persons is
    // the code run.
    QString path, date, fav, title, persons;
    // With the source photo its file shows, so that a record pointing at another photo's file shows.
    QString text() const
    {
        // QImage loads the path relative to the current folder, so this must run while the album
        // is current.
        return u"%1 (%2) %3 fav=%4 %5 %6"_s.arg(path, SourceOf(QImage(path)), date, fav, title, persons);
    }
};

QList<Record> ReadRecords()
{
    // A fresh connection each time, so the reader sees whatever the screens have written by now.
    Zel_DBAccess db;
    S_DBOpen(db);
    QList<Record> records;
    for (const PhotoRecord& r : ReadPhotoRecords(db)) {
        // The ISO form gives the "2010-03-01" seen in the expectations.
        records << Record{r.path, r.date.toString(Qt::ISODate), r.fav, r.title, r.persons};
    }
    return records;
}

// Every 管理DB record as "path date fav=… title persons", sorted.
QStringList Records()
{
    QStringList rows;
    for (const Record& r : ReadRecords()) {
        rows << r.text();
    }
    // Sorted, so the comparison does not depend on the table's row order.
    rows.sort();
    return rows;
}

// Every record has its file at the path its values give, and every file of the store its record.
void ExpectStoreMatchesTable()
{
    QStringList paths;
    for (const Record& r : ReadRecords()) {
        paths << r.path;
    }
    paths.sort();
    // The sorted paths shrink when put into a set only if two records name the same file.
    EXPECT_EQ(paths.size(), QSet<QString>(paths.begin(), paths.end()).size()) << "two records, one file";
    // Equal lists mean each record has its file and each store file has its record.
    EXPECT_EQ(StoreFiles(), paths);
}

QStringList FolderFiles(const QString& folder)
{
    // Files only, in name order, so the expected listing of the source folder can be written
    // alphabetically.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The people register's boxes as a user fills them: each way of giving a birth date.
struct PersonEntry {
    QString name;
    // Drives the screen through one way of giving the birth date: digits, an era year, or an age.
    std::function<void(QDialog*)> birth;
    QString sex;
};

class Journey : public ::testing::Test {
protected:
    // Runs in the constructor, before SetUp. It needs the running QApplication, hence the cast.
    Journey() { Zel_SetUpJapanese(*qobject_cast<QApplication*>(QCoreApplication::instance())); }

    void SetUp() override
    {
        // Each test starts from reset shared state rather than what an earlier test left.
        S_ResetSharedState();
        // A fixed now. The expected ages (太郎 36, 花子 34), 次郎's birth date worked back from age 20,
        // and "16年前" all depend on it.
        Zel_SetClock(kTestNow);
        ASSERT_TRUE(QDir(root.path()).mkpath(u"写真"_s));
        for (const SourcePhoto& p : kSource) {
            // A single flat colour per photo, so SourceOf can identify it later from the centre
            // pixel alone.
            QImage image(160, 120, QImage::Format_RGB32);
            image.fill(p.colour);
            ASSERT_TRUE(image.save(source() + u'/' + p.name, "JPG"));
        }
    }

    void TearDown() override
    {
        // The album screens change the current folder into the temporary tree. TearDown restores
        // it before root removes that tree.
        QDir::setCurrent(m_previous);
        // nullopt hands the program back the real clock.
        Zel_SetClock(std::nullopt);
    }

    QString albumFolder() const { return root.filePath(u"アルバム"_s); }
    QString source() const { return root.filePath(u"写真"_s); }

    // Opens the screen of a menu button and drives it.
    void FromMenu(int button, const QString& screenName, std::function<void(QDialog*)> drive)
    {
        // The driver is armed before the click, because the click opens a modal screen and does
        // not return until that screen closes.
        DriveActive(menu.get(), screenName, std::move(drive));
        // The menu buttons form one indexed array, so the caller passes a number.
        Click(At(menu.get(), "Command1", button));
    }

    // Extracts 太郎's photos of the year 平成22 (the era-year reference gives its Western year) and
    // plays them, one tick per photo: one line per tile, "path (source) title | supplement".
    QStringList PlayTaroInHeisei22()
    {
        QString count;
        QStringList picked, shown;
        FromMenu(6, u"Form_アルバム抽出"_s, [&](QDialog* screen) {
            // Who: 太郎 is moved from the source list into the chosen list.
            Click(Find<QCheckBox>(screen, u"T_Who"_s));
            ChooseItem(Find<QListWidget>(screen, u"L_name_Moto"_s), u"太郎"_s);
            Click(Find<QPushButton>(screen, u"L_name_Add"_s));
            Click(Find<QCheckBox>(screen, u"T_When"_s));
            // When: the year-range option, filled from the era item.
            Click(At<QRadioButton>(screen, "Option1", 1));
            auto* era = Find<QComboBox>(screen, u"C_Gengou"_s);
            Pick(era, u"平成22:"_s);
            // The last four characters of the chosen item are the Western year, 2010 for 平成22.
            // Writing them into both the start and end boxes makes the range that single year.
            Find<QLineEdit>(screen, u"T_y_y_st"_s)->setText(era->currentText().right(4));
            Find<QLineEdit>(screen, u"T_y_y_ed"_s)->setText(era->currentText().right(4));
            Click(Find<QPushButton>(screen, u"C_Entory"_s));
            // The count label is read right after the extraction, before playing, so it can be
            // checked against what the player shows.
            count = Find<QLabel>(screen, u"L_Cnt"_s)->text();

            // Armed before the C_Enter click below, which opens the player modally.
            DriveActive(screen, u"Form_アルバムプレイ"_s, [&](QDialog* dialog) {
                auto* player = static_cast<Form_Player*>(dialog);
                const int n = player->Logic().count();
                for (int i = 0; i < n; ++i) {
                    // The play list order, so tile i can later be checked against photo i.
                    picked << F_PlayFilePath(G_PlayList[i]);
                }
                // The slowest clock, so only the test's own ticks step the show.
                Find<QSlider>(player, u"Slider1"_s)->setValue(10000);
                for (int k = 0; k < n; ++k) {
                    player->Timer1_Timer();
                    // A tick's step finishes asynchronously. The tile is read only once nothing is
                    // pending.
                    ASSERT_TRUE(QTest::qWaitFor([player] { return !player->IsStepPending(); }, 10000));
                    // One line per tile: the album path, the photo its picture shows, its title
                    // box and its supplement box.
                    shown << u"%1 (%2) %3 | %4"_s.arg(QDir().relativeFilePath(G_PhotoFile.value(k)),
                                                      SourceOf(At<TilePicture>(player, "Image1", k)->image()),
                                                      At<QLineEdit>(player, "T_Coment", k)->text(),
                                                      At<QLineEdit>(player, "T_Hosoku", k)->text());
                }
                // Closing the player lets the modal C_Enter click return.
                Click(Find<QPushButton>(player, u"C_End"_s));
            });
            Click(Find<QPushButton>(screen, u"C_Enter"_s));
            // Cancel closes the extraction screen, which ends the menu button's click.
            Click(Find<QPushButton>(screen, u"C_Cancel"_s));
        });
        // The count shown on the extraction screen must equal the number of tiles played.
        EXPECT_EQ(count, QString::number(shown.size()));
        EXPECT_EQ(picked.size(), shown.size());
        for (int i = 0; i < std::min(picked.size(), shown.size()); ++i) {
            // Each tile must show the photo at the same place in the play list, followed by the
            // separating space.
            EXPECT_TRUE(shown[i].startsWith(picked[i] + u' '))
                << "tile " << i << " plays " << picked[i].toStdString();
        }
        return shown;
    }

    QTemporaryDir root;
    MessageRecorder messages;
    std::unique_ptr<Form_Menu> menu;

private:
    QString m_previous = QDir::currentPath();
};

TEST_F(Journey, FromANewAlbumThroughRegistersCreationExtractionPlayAndEditing)
{
    {
        SCOPED_TRACE("a new album, as the program makes one at start-up");
        // The program name and the album folder are passed like a command line. The folder does
        // not exist yet, so choice.exists is false.
        const AlbumChoice choice =
            Zel_ChooseAlbum({u"tomorie"_s, albumFolder()}, root.path(), root.filePath(u"home"_s));
        ASSERT_FALSE(choice.exists);
        // Zel_EnterAlbum asks whether to create the album; MessageRecorder records the question.
        // It then makes the folder current, which the next assertion checks.
        ASSERT_TRUE(Zel_EnterAlbum(choice));
        EXPECT_EQ(messages.texts(),
                  QStringList{u"「"_s + albumFolder() +
                              u"」にアルバムがありません。　新しいアルバムを作成しますか。"_s});
        ASSERT_EQ(QDir::currentPath(), albumFolder());
        // The menu is built only after the album is current, as the program does at start-up.
        menu = std::make_unique<Form_Menu>();
        menu->SetInstanceLockPath(root.filePath(u"tomorie.lock"_s));
        ASSERT_TRUE(menu->S_Load());
        menu->show();
        // Cleared so each later stage's expectations see only that stage's messages.
        messages.clear();
    }

    {
        SCOPED_TRACE("registers: a group, three persons, two whats");
        FromMenu(0, u"Form_グループ登録"_s, [](QDialog* screen) {
            // The first group registered gets id 1, which each person carries as na_guid below.
            Commit(Find<QLineEdit>(screen, u"T_Gu_name"_s), u"家族"_s);
            Click(Find<QPushButton>(screen, u"S_New"_s));
            Click(Find<QPushButton>(screen, u"S_End"_s));
        });

        const QList<PersonEntry> persons = {
            {u"太郎"_s,
             [](QDialog* screen) {
                 Focus(Find<QLineEdit>(screen, u"T_YYYY"_s));
                 // 19900401 fills T_YYYY, T_MM and T_DD in turn as each box fills.
                 Keys(u"19900401"_s); // each full box moves on to the next
             },
             u"男"_s},
            {u"花子"_s,
             [](QDialog* screen) {
                 Focus(Find<QComboBox>(screen, u"C_Gengou"_s));
                 Find<QComboBox>(screen, u"C_Gengou"_s)->setCurrentText(u"平成"_s);
                 Focus(Find<QLineEdit>(screen, u"T_Wa_YY"_s));
                 Keys(u"4"_s);
                 // Tab leaves the era-year box, which fills the Western year: 平成4 is 1992.
                 Key(Qt::Key_Tab);
                 EXPECT_EQ(Find<QLineEdit>(screen, u"T_YYYY"_s)->text(), u"1992"_s);
                 Focus(Find<QLineEdit>(screen, u"T_MM"_s));
                 Keys(u"0909"_s);
             },
             u"女"_s},
            {u"次郎"_s,
             [](QDialog* screen) {
                 Focus(Find<QLineEdit>(screen, u"T_Age"_s));
                 Keys(u"20"_s);
                 // Tab leaves the age box. With the fixed clock, age 20 gives the birth date
                 // 2006/1/1.
                 Key(Qt::Key_Tab);
             },
             u"男"_s},
        };
        QStringList listed, shown;
        FromMenu(1, u"Form_登場人物登録"_s, [&](QDialog* screen) {
            for (const PersonEntry& p : persons) {
                Commit(Find<QLineEdit>(screen, u"T_Name"_s), p.name);
                p.birth(screen);
                Focus(Find<QComboBox>(screen, u"C_Sex"_s));
                Find<QComboBox>(screen, u"C_Sex"_s)->setCurrentText(p.sex);
                Click(Find<QPushButton>(screen, u"S_New"_s));
            }
            listed = ListTexts(Find<QListWidget>(screen, u"L_List"_s));
            // Each person chosen again shows the birth date in all three forms.
            for (const QString& name : listed) {
                ChooseItem(Find<QListWidget>(screen, u"L_List"_s), name);
                shown << u"%1 %2%3 %4/%5/%6 %7才"_s.arg(
                    name, Find<QComboBox>(screen, u"C_Gengou"_s)->currentText(),
                    Find<QLineEdit>(screen, u"T_Wa_YY"_s)->text(),
                    Find<QLineEdit>(screen, u"T_YYYY"_s)->text(), Find<QLineEdit>(screen, u"T_MM"_s)->text(),
                    Find<QLineEdit>(screen, u"T_DD"_s)->text(), Find<QLineEdit>(screen, u"T_Age"_s)->text());
            }
            Click(Find<QPushButton>(screen, u"S_End"_s)); // a name is shown: asks, and Yes closes
        });
        EXPECT_EQ(listed, (QStringList{u"太郎"_s, u"花子"_s, u"次郎"_s}));
        EXPECT_EQ(shown, (QStringList{u"太郎 平成2 1990/4/1 36才"_s, u"花子 平成4 1992/9/9 34才"_s,
                                      u"次郎 平成18 2006/1/1 20才"_s}));
        // Only the closing question from S_End, since a name was still in the box. No registration
        // raised a message.
        EXPECT_EQ(messages.texts(), QStringList{u"だれ？が登録されてません。　終了しますか。"_s});
        messages.clear();

        FromMenu(2, u"Form_場所登録"_s, [](QDialog* screen) {
            for (const QString& what : {u"公園"_s, u"花火"_s}) {
                Commit(Find<QLineEdit>(screen, u"T_Ba_Name"_s), what);
                // 公園 and 花火 become what codes 1 and 2. These are the first folder of each store
                // path: 00001 and 00002.
                Click(Find<QPushButton>(screen, u"S_New"_s));
            }
            Click(Find<QPushButton>(screen, u"S_End"_s));
        });
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();

        Zel_DBAccess db;
        S_DBOpen(db);
        Zel_Recordset rec;
        ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"名前DB"_s, {}, u"na_id"_s));
        QStringList people;
        for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
            QString id, name, yy, mm, dd, sex, group;
            // Each pair binds a field name to a pointer to its local, so one Get call fills all
            // seven.
            for (auto [field, out] : {std::pair{u"na_id", &id},
                                      {u"na_name", &name},
                                      {u"na_yy", &yy},
                                      {u"na_mm", &mm},
                                      {u"na_dd", &dd},
                                      {u"na_sex", &sex},
                                      {u"na_guid", &group}}) {
                rec.Get(QStringView(field), *out);
            }
            people << u"%1 %2 %3/%4/%5 sex %6 group %7"_s.arg(id, name, yy, mm, dd, sex, group);
        }
        // The sex names are stored as codes, with 男 as 0 and 女 as 1.
        EXPECT_EQ(people, (QStringList{u"1 太郎 1990/4/1 sex 0 group 1"_s, u"2 花子 1992/9/9 sex 1 group 1"_s,
                                       u"3 次郎 2006/1/1 sex 0 group 1"_s}));
    }

    {
        SCOPED_TRACE("creation: two registrations from the photo folder");
        FromMenu(5, u"Form_アルバム作成"_s, [&](QDialog* screen) {
            // The folder chosen in the folder tree.
            auto* tree = Find<QTreeView>(screen, u"Dir1"_s);
            // The folder tree must be a QFileSystemModel view, or index(path) below cannot be
            // used.
            auto* model = qobject_cast<QFileSystemModel*>(tree->model());
            ASSERT_NE(model, nullptr);
            WaitForTiles(screen, [&] { tree->setCurrentIndex(model->index(source())); });
            // Tile 5 showing f.jpg proves that all six photos were loaded in name order.
            ASSERT_EQ(At<QLabel>(screen, "Image1", 5)->toolTip(), u"f.jpg"_s);

            // 2010/03/01 typed straight through the three boxes; what 公園.
            Focus(Find<QLineEdit>(screen, u"T_YY"_s));
            // The digits run through T_YY, T_MM and T_DD as each box fills.
            Keys(u"20100301"_s);
            Pick(Find<QComboBox>(screen, u"C_Ba"_s), u"公園"_s);

            // Everybody, and a title, for the whole batch.
            DriveActive(screen, u"Form_アルバム作成共通入力"_s, [](QDialog* common) {
                Click(Find<QPushButton>(common, u"C_Add_All"_s));
                Commit(Find<QLineEdit>(common, u"T_Coment"_s), u"春の公園"_s);
                Click(Find<QPushButton>(common, u"S_End"_s));
            });
            Click(Find<QPushButton>(screen, u"S_Kyotuu_Add"_s));

            // d.jpg was taken another day, of another what.
            DriveActive(screen, u"Form_アルバム作成個別入力"_s, [](QDialog* input) {
                // The individual input starts from the common title and persons, so only the date,
                // what and title are overridden for d.jpg.
                EXPECT_EQ(Find<QLineEdit>(input, u"T_Coment"_s)->text(), u"春の公園"_s);
                EXPECT_EQ(ListTexts(Find<QListWidget>(input, u"L_Kyotu"_s)),
                          (QStringList{u"太郎"_s, u"花子"_s, u"次郎"_s}));
                Focus(Find<QLineEdit>(input, u"T_YY"_s));
                Keys(u"20110505"_s);
                Pick(Find<QComboBox>(input, u"C_Ba"_s), u"花火"_s);
                Commit(Find<QLineEdit>(input, u"T_Coment"_s), u"夏祭り"_s);
                Click(Find<QPushButton>(input, u"S_End"_s));
            });
            // A click on tile 3 (d.jpg) opens the individual input handled by the driver above.
            QTest::mouseClick(At<QLabel>(screen, "Image1", 3), Qt::LeftButton);

            Click(At<QCheckBox>(screen, "お気に入り", 0)); // marks it 複写 as well
            Click(At<QRadioButton>(screen, "Option1", 1));
            // Option2 is 移動 for c.jpg; the other marked tiles take Option1, 複写.
            Click(At<QRadioButton>(screen, "Option2", 2));
            Click(At<QRadioButton>(screen, "Option1", 3));
            EXPECT_EQ(
                ListTexts(Find<QListWidget>(screen, u"L_CpMv_List"_s)),
                (QStringList{u"複写=a.jpg お気に入り"_s, u"複写=b.jpg"_s, u"移動=c.jpg"_s, u"複写=d.jpg"_s}));
            // Registering asks to confirm the 移動 and then redraws the tiles.
            WaitForTiles(screen, [&] { Click(Find<QPushButton>(screen, u"S_New"_s)); });
            EXPECT_EQ(messages.texts(),
                      QStringList{u"移動すると、元のファイルは無くなります。　続行しますか。"_s});
            for (int k = 0; k < 6; ++k) {
                // Exactly tiles 0 to 3 show L_Label after the first registration.
                EXPECT_EQ(At<QLabel>(screen, "L_Label", k)->isVisible(), k < 4) << k;
            }

            // The second batch: 花子 alone, on the day the date help gives for her at 18.
            DriveActive(screen, u"Form_アルバム作成共通入力"_s, [](QDialog* common) {
                // Choosing an item and then C_Del_All clears the chosen persons before 花子 is added
                // alone.
                ChooseItem(Find<QListWidget>(common, u"L_Saki"_s), u"太郎"_s);
                Click(Find<QPushButton>(common, u"C_Del_All"_s));
                ChooseItem(Find<QListWidget>(common, u"L_Moto"_s), u"花子"_s);
                Click(Find<QPushButton>(common, u"C_Add"_s));
                Pick(Find<QComboBox>(common, u"C_hojyo_name"_s), u"花子"_s);
                // The date help takes 花子's birth date 1992/9/9 plus 18 years, giving 2010/09/09,
                // which the assertion below reads from the boxes.
                Pick(Find<QComboBox>(common, u"C_hojyo_Age"_s), u"18才"_s);
                Commit(Find<QLineEdit>(common, u"T_Coment"_s), u"夏の公園"_s);
                Click(Find<QPushButton>(common, u"S_End"_s));
            });
            Click(Find<QPushButton>(screen, u"S_Kyotuu_Add"_s));
            const QStringList date = {Find<QLineEdit>(screen, u"T_YY"_s)->text(),
                                      Find<QLineEdit>(screen, u"T_MM"_s)->text(),
                                      Find<QLineEdit>(screen, u"T_DD"_s)->text()};
            EXPECT_EQ(date, (QStringList{u"2010"_s, u"09"_s, u"09"_s}));
            // Tile 4 is e.jpg, marked 複写 for the second batch.
            Click(At<QRadioButton>(screen, "Option1", 4));
            WaitForTiles(screen, [&] { Click(Find<QPushButton>(screen, u"S_New"_s)); });
            Click(Find<QPushButton>(screen, u"S_End"_s));
        });
        // One message for the whole screen: the 移動 confirmation of the first batch.
        EXPECT_EQ(messages.texts(),
                  QStringList{u"移動すると、元のファイルは無くなります。　続行しますか。"_s});
        messages.clear();

        // Each path is what code/year and month/serial. d.jpg keeps serial 00004 even as the only
        // file in its folder, while e.jpg starts its folder at 00001.
        EXPECT_EQ(Records(),
                  (QStringList{
                      u"00001/201003/00001.JPG (a.jpg) 2010-03-01 fav=1 春の公園 "_s + kAllThree,
                      u"00001/201003/00002.JPG (b.jpg) 2010-03-01 fav=0 春の公園 "_s + kAllThree,
                      u"00001/201003/00003.JPG (c.jpg) 2010-03-01 fav=0 春の公園 "_s + kAllThree,
                      u"00001/201009/00001.JPG (e.jpg) 2010-09-09 fav=0 夏の公園 "_s + kHanakoAlone,
                      u"00002/201105/00004.JPG (d.jpg) 2011-05-05 fav=0 夏祭り "_s + kAllThree,
                  }));
        ExpectStoreMatchesTable();
        // c.jpg was moved, so it alone is gone; the copied photos stay.
        EXPECT_EQ(FolderFiles(source()),
                  (QStringList{u"a.jpg"_s, u"b.jpg"_s, u"d.jpg"_s, u"e.jpg"_s, u"f.jpg"_s}));
    }

    {
        SCOPED_TRACE("extraction: 太郎 in 平成22, played");
        // In 平成22 (2010) with 太郎 only a, b and c qualify: d is from 2011 and e lists 花子 alone. On
        // 1 March, 太郎 (born 1 April) is still 19.
        EXPECT_EQ(PlayTaroInHeisei22(),
                  (QStringList{u"00001/201003/00001.JPG (a.jpg) 春の公園 | "_s + kMarchText,
                               u"00001/201003/00002.JPG (b.jpg) 春の公園 | "_s + kMarchText,
                               u"00001/201003/00003.JPG (c.jpg) 春の公園 | "_s + kMarchText}));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    }

    // Opens the editing screen on the photos of 公園 on 1 March 2010.
    const auto editMarch = [](QDialog* screen) {
        Pick(Find<QComboBox>(screen, u"C_Ba"_s), u"公園"_s);
        // The tiles are drawn when the date is picked, so only that pick is waited on.
        WaitForTiles(screen, [&] { Pick(Find<QComboBox>(screen, u"C_YMD_List"_s), u"2010年03月01日"_s); });
    };

    {
        SCOPED_TRACE("editing: b.jpg moves to September, beside e.jpg");
        FromMenu(9, u"Form_アルバム修正"_s, [&](QDialog* screen) {
            editMarch(screen);
            // Tile 1 is b.jpg's file, 00002.JPG.
            EXPECT_EQ(At<QLabel>(screen, "Image1", 1)->toolTip(), u"00002.JPG"_s);
            DriveActive(screen, u"Form_アルバム修正個別入力"_s, [](QDialog* input) {
                Focus(Find<QLineEdit>(input, u"T_MM"_s));
                // "0920" fills T_MM with 09 and runs on into T_DD with 20.
                Keys(u"0920"_s);
                Click(Find<QPushButton>(input, u"S_End"_s));
            });
            // The tile click opens the individual input armed above.
            QTest::mouseClick(At<QLabel>(screen, "Image1", 1), Qt::LeftButton);
            Click(At<QRadioButton>(screen, "Option1", 1));
            Click(Find<QPushButton>(screen, u"S_New"_s));
            // A successful edit closes the screen itself after the kDone message.
            EXPECT_FALSE(screen->isVisible());
        });
        EXPECT_EQ(messages.texts(), QStringList{kDone});
        messages.clear();
        // b.jpg leaves the March folder and takes the next serial, 00002, in the September folder
        // beside e.jpg.
        EXPECT_EQ(Records(),
                  (QStringList{
                      u"00001/201003/00001.JPG (a.jpg) 2010-03-01 fav=1 春の公園 "_s + kAllThree,
                      u"00001/201003/00003.JPG (c.jpg) 2010-03-01 fav=0 春の公園 "_s + kAllThree,
                      u"00001/201009/00001.JPG (e.jpg) 2010-09-09 fav=0 夏の公園 "_s + kHanakoAlone,
                      u"00001/201009/00002.JPG (b.jpg) 2010-09-20 fav=0 春の公園 "_s + kAllThree,
                      u"00002/201105/00004.JPG (d.jpg) 2011-05-05 fav=0 夏祭り "_s + kAllThree,
                  }));
        ExpectStoreMatchesTable();
    }

    {
        SCOPED_TRACE("editing: c.jpg is deleted");
        FromMenu(9, u"Form_アルバム修正"_s, [&](QDialog* screen) {
            editMarch(screen);
            EXPECT_EQ(At<QLabel>(screen, "Image1", 1)->toolTip(), u"00003.JPG"_s);
            Click(At<QRadioButton>(screen, "Option2", 1));
            Click(Find<QPushButton>(screen, u"S_New"_s));
        });
        EXPECT_EQ(messages.texts(),
                  (QStringList{u"削除すると、元のファイルは無くなります。　続行しますか。"_s, kDone}));
        EXPECT_EQ(Records(),
                  (QStringList{
                      u"00001/201003/00001.JPG (a.jpg) 2010-03-01 fav=1 春の公園 "_s + kAllThree,
                      u"00001/201009/00001.JPG (e.jpg) 2010-09-09 fav=0 夏の公園 "_s + kHanakoAlone,
                      u"00001/201009/00002.JPG (b.jpg) 2010-09-20 fav=0 春の公園 "_s + kAllThree,
                      u"00002/201105/00004.JPG (d.jpg) 2011-05-05 fav=0 夏祭り "_s + kAllThree,
                  }));
        ExpectStoreMatchesTable();
    }

    {
        SCOPED_TRACE("the same extraction plays the album as edited");
        // b.jpg now falls on 20 September 2010. 太郎 has passed his April birthday and is 20, and 花子
        // has passed 9 September and is 18.
        EXPECT_EQ(PlayTaroInHeisei22(),
                  (QStringList{u"00001/201003/00001.JPG (a.jpg) 春の公園 | "_s + kMarchText,
                               u"00001/201009/00002.JPG (b.jpg) 春の公園 | "
                               u"2010年9月20日撮影 平成22年  16年前 公園 太郎=20才 花子=18才 次郎=4才 "_s}));
    }

    // Button 15 closes the menu, which hides it.
    Click(At(menu.get(), "Command1", 15));
    EXPECT_FALSE(menu->isVisible());
}

} // namespace
