/*
 * Runs the whole extraction path from the menu. Setup fills an album with one place, two persons
 * and six photos, each with a real JPEG file. The menu opens the extraction screen, where the test
 * sets person, year-range and favourite conditions and reads the count. It then plays the result
 * and checks that the player holds exactly the two photos meeting every condition, in order.
 * Nested DriveModal handlers work each modal screen while it is open.
 */
#include "AppFixture.h"

#include "app/Form_Menu.h"
#include "play/Form_Player.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// One 管理DB row plus its picture. yy and mm decide the folder, and serial decides the file name.
struct Photo {
    const char* title;
    int yy, mm, dd, serial;
    const char* ok;
    const char* persons;
};

// What 1 公園; 太郎 (1, born 1990) and 花子 (2, born 1992); six registered photos, two of which show
// both persons in 2000-2003 and are favourites.
class ExtractionEndToEndTest : public AppTest {
protected:
    void SetUp() override
    {
        // Rows go in as plain SQL through sabotage, bypassing the program's own entry screens.
        album.sabotage(u"INSERT INTO 場所DB (ba_id, ba_name) VALUES (1, '公園')"_s);
        album.sabotage(u"INSERT INTO 名前DB (na_id, na_name, na_yy, na_mm, na_dd, na_sex) VALUES "
                       u"(1, '太郎', 1990, 4, 1, 0), (2, '花子', 1992, 9, 9, 1)"_s);
        // Only the first two rows meet every condition. Each of the others fails one: not a
        // favourite, a single person, or a year outside 2000–2003.
        const Photo photos[] = {
            {"both 2001", 2001, 3, 1, 1, "1", "000010000200000"},
            {"both 2002", 2002, 5, 5, 1, "1", "000020000100000"},
            {"not favourite", 2002, 6, 6, 1, "0", "000010000200000"},
            {"taro only", 2001, 7, 7, 2, "1", "0000100000"},
            {"too early", 1999, 1, 1, 1, "1", "000010000200000"},
            {"too late", 2004, 1, 1, 1, "1", "000010000200000"},
        };
        for (const Photo& p : photos) {
            album.sabotage(
                u"INSERT INTO 管理DB (Ka_yy, Ka_mm, Ka_dd, ka_baid, ka_syaid, ka_keisiki, ka_taitol, "
                u"ka_ok, ka_nameid) VALUES (%1, %2, %3, 1, %4, 'JPG', '%5', '%6', '%7')"_s.arg(p.yy)
                    .arg(p.mm)
                    .arg(p.dd)
                    .arg(p.serial)
                    .arg(QString::fromUtf8(p.title), QString::fromUtf8(p.ok), QString::fromUtf8(p.persons)));
            // The folder is 00001/ plus a four-digit year and a two-digit month, e.g. 2001, 3
            // gives 00001/200103. The file is the serial in five digits, e.g. 00001.JPG.
            const QString folder =
                u"00001/%1%2"_s.arg(p.yy, 4, 10, QChar(u'0')).arg(p.mm, 2, 10, QChar(u'0'));
            ASSERT_TRUE(QDir(album.path()).mkpath(folder));
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            ASSERT_TRUE(
                picture.save(album.file(folder + u"/%1.JPG"_s.arg(p.serial, 5, 10, QChar(u'0'))), "JPG"));
        }
        G_PlaySpeed = 10000;
    }
};

TEST_F(ExtractionEndToEndTest, MenuToPickupToPlayerOnExactlyThePickedPhotos)
{
    Form_Menu menu;
    // Keeps the instance lock file inside the temporary album.
    menu.SetInstanceLockPath(album.file(u"tomorie.lock"_s));
    ASSERT_TRUE(menu.S_Load());

    QString count;
    QStringList played;
    bool extractionOpenAfterPlay = false;
    // This handler runs once the extraction screen opens, which the Command1(6) click below
    // triggers.
    DriveModal(&menu, u"Form_アルバム抽出"_s, [&](QDialog* screen) {
        Click(Find<QCheckBox>(screen, u"T_Who"_s));
        auto* candidates = Find<QListWidget>(screen, u"L_name_Moto"_s);
        for (const char* name : {"太郎", "花子"}) {
            ChooseItem(candidates, QString::fromUtf8(name));
            Click(Find<QPushButton>(screen, u"L_name_Add"_s));
        }
        // With O_And both persons must appear, which rules out "taro only".
        Click(Find<QRadioButton>(screen, u"O_And"_s));
        Click(Find<QCheckBox>(screen, u"T_When"_s));
        // Option1(1) picks a year range, which the two line edits then fill.
        Click(Find<QRadioButton>(screen, u"Option1(1)"_s));
        Find<QLineEdit>(screen, u"T_y_y_st"_s)->setText(u"2000"_s);
        Find<QLineEdit>(screen, u"T_y_y_ed"_s)->setText(u"2003"_s);
        Click(Find<QCheckBox>(screen, u"T_okiniiri"_s));
        Click(Find<QPushButton>(screen, u"C_Entory"_s));
        // The count is read right after C_Entory, before anything is played.
        count = Find<QLabel>(screen, u"L_Cnt"_s)->text();

        DriveModal(screen, u"Form_アルバムプレイ"_s, [&](QDialog* player) {
            // Titles are taken from G_PlayList in order, for as many entries as the player's logic
            // reports.
            const int n = static_cast<Form_Player*>(player)->Logic().count();
            for (int i = 0; i < n; ++i) {
                played << G_PlayList[i].title;
            }
            Click(Find<QPushButton>(player, u"C_End"_s));
        });
        // C_Enter opens the player; once the player ends, the extraction screen must still be
        // showing.
        Click(Find<QPushButton>(screen, u"C_Enter"_s));
        extractionOpenAfterPlay = screen->isVisible();
        Click(Find<QPushButton>(screen, u"C_Cancel"_s));
    });
    Click(Find<QPushButton>(&menu, u"Command1(6)"_s));

    EXPECT_EQ(count, u"2"_s);
    EXPECT_EQ(played, (QStringList{u"both 2001"_s, u"both 2002"_s}));
    EXPECT_TRUE(extractionOpenAfterPlay);
    // No message of any kind may appear along the way.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

} // namespace
