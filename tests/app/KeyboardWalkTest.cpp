// The program with the keyboard alone: a registration with one photo's own date and title, an
// extraction by a saved set, and its play, each screen reached from the menu by Tab and Space.
// Not one mouse event is sent.

#include "AppFixture.h"

#include "PhotoRecords.h"
#include "app/Form_Menu.h"
#include "conditions/ConditionSet.h"
#include "conditions/SavedSets.h"
#include "facenames/Form_FaceNames.h"
#include "facework/FaceTable.h"
#include "play/Form_Player.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Counts every mouse press, release and double click anywhere in the program.
class MouseCounter : public QObject {
public:
    MouseCounter() { QApplication::instance()->installEventFilter(this); }
    ~MouseCounter() override { QApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

// Tab to a control and press it with Space (not for one that opens a screen: its driver must be
// set up between the two).
void Press(const QString& name)
{
    ASSERT_TRUE(TabTo(name)) << name.toStdString();
    Key(Qt::Key_Space);
}

class KeyboardWalk : public AppTest {
protected:
    void SetUp() override
    {
        AddWhatsForSmallTiles({{1, u"公園"_s}});
        // A saved set of the favourites only.
        Zel_DBAccess db;
        S_DBOpen(db);
        ConditionSet favourites;
        favourites.T_okiniiri = true;
        ASSERT_TRUE(F_InsertSet(db, 1, u"お気に入り"_s, favourites));
        // Two photos in the working folder, which can be copied into the album.
        for (const char* name : {"a.jpg", "b.jpg"}) {
            QImage image(160, 120, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            ASSERT_TRUE(image.save(QString::fromLatin1(name), "JPG"));
        }
    }
};

TEST_F(KeyboardWalk, RegisterExtractAndPlayWithoutTheMouse)
{
    MouseCounter mouse;
    Form_Menu menu;
    menu.SetInstanceLockPath(album.file(u"tomorie.lock"_s));
    ASSERT_TRUE(menu.S_Load());
    ShowActive(&menu);

    ASSERT_TRUE(TabTo(u"Command1(5)"_s));
    DriveActive(&menu, u"Form_アルバム作成"_s, [](QDialog* screen) {
        ASSERT_TRUE(QTest::qWaitFor(
            [screen] { return !Find<QLabel>(screen, u"Image1(1)"_s)->pixmap().isNull(); }, 10000));
        // なに by the arrow key, settled with Enter.
        ASSERT_TRUE(TabTo(u"C_Ba"_s));
        Key(Qt::Key_Down);
        Key(Qt::Key_Return);
        ASSERT_TRUE(TabTo(u"T_YY"_s));
        Keys(u"2020"_s);
        ASSERT_TRUE(TabTo(u"T_MM"_s));
        Keys(u"5"_s);
        ASSERT_TRUE(TabTo(u"T_DD"_s));
        Keys(u"3"_s);
        // Photo 0: 複写, then お気に入り.
        Press(u"Option1(0)"_s);
        EXPECT_TRUE(Find<QAbstractButton>(screen, u"Option1(0)"_s)->isChecked());
        Press(u"お気に入り(0)"_s);
        // Photo 1: 移動 is not offered for the working folder; 複写 by the arrow key from 解除 back
        // to it, then its own date and title through the individual input, opened with Enter.
        Press(u"Option1(1)"_s);
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        EXPECT_TRUE(Find<QAbstractButton>(screen, u"Option3(1)"_s)->isChecked());
        Key(Qt::Key_Left);
        Key(Qt::Key_Left);
        EXPECT_TRUE(Find<QAbstractButton>(screen, u"Option1(1)"_s)->isChecked());
        ASSERT_TRUE(TabTo(u"Image1(1)"_s));
        bool opened = false;
        DriveActive(screen, u"Form_アルバム作成個別入力"_s, [&opened](QDialog*) {
            opened = true;
            ASSERT_TRUE(TabTo(u"T_YY"_s));
            Keys(u"2019"_s);
            ASSERT_TRUE(TabTo(u"T_MM"_s));
            Keys(u"12"_s);
            ASSERT_TRUE(TabTo(u"T_DD"_s));
            Keys(u"24"_s);
            ASSERT_TRUE(TabTo(u"T_Coment"_s));
            Keys(u"Xmas"_s);
            Press(u"S_End"_s);
            EXPECT_EQ(G_PhotoTitle.value(1), u"Xmas"_s);
            EXPECT_EQ(G_PhotoYY.value(1), u"2019"_s);
        });
        Key(Qt::Key_Return);
        ASSERT_TRUE(opened);
        WaitForKeyboard(screen);
        Press(u"S_New"_s);
        EXPECT_FALSE(Find<QWidget>(screen, u"S_New"_s)->isEnabled()) << "registered";
        Key(Qt::Key_Escape);
    });
    Key(Qt::Key_Space);
    WaitForKeyboard(&menu);
    {
        Zel_DBAccess db;
        S_DBOpen(db);
        const QList<PhotoRecord> records = ReadPhotoRecords(db);
        ASSERT_EQ(records.size(), 2);
        EXPECT_EQ(records[0].date, QDate(2020, 5, 3));
        EXPECT_EQ(records[0].fav, u"1"_s);
        EXPECT_EQ(records[1].date, QDate(2019, 12, 24));
        EXPECT_EQ(records[1].title, u"Xmas"_s);
        EXPECT_EQ(records[1].fav, u"0"_s);
    }

    int played = -1;
    bool shown = false;
    ASSERT_TRUE(TabTo(u"Command1(6)"_s));
    DriveActive(&menu, u"Form_アルバム抽出"_s, [&](QDialog* screen) {
        // The saved set chosen in its opened list: it loads and picks up.
        ASSERT_TRUE(TabTo(u"C_Text"_s));
        auto* sets = Find<QComboBox>(screen, u"C_Text"_s);
        Key(Qt::Key_F4);
        ASSERT_TRUE(sets->view()->isVisible());
        QTest::keyClick(sets->view(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(Find<QLabel>(screen, u"L_Cnt"_s)->text(), u"1"_s);
        ASSERT_TRUE(TabTo(u"C_Enter"_s));
        DriveActive(screen, u"Form_アルバムプレイ"_s, [&](QDialog* dialog) {
            auto* player = static_cast<Form_Player*>(dialog);
            played = player->Logic().count();
            Press(u"C_Disp_Start_End"_s);
            shown = QTest::qWaitFor(
                [player] { return !Find<TilePicture>(player, u"Image1(0)"_s)->image().isNull(); }, 10000);
            Press(u"C_End"_s);
        });
        Key(Qt::Key_Space);
        WaitForKeyboard(screen);
        Key(Qt::Key_Escape);
    });
    Key(Qt::Key_Space);
    EXPECT_EQ(played, 1) << "the favourite alone";
    EXPECT_TRUE(shown) << "the show ran";
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(mouse.count, 0);
    menu.close();
}

// 顔の名前 with the keyboard alone: a group of two faces gets a person chosen by the arrow key and
// pressed with Space, and 元に戻す takes it back.
TEST_F(KeyboardWalk, NamesAFaceGroupWithoutTheMouse)
{
    Zel_DBAccess db;
    S_DBOpen(db);
    ASSERT_TRUE(db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                               u"?,?,?,?,?,?,?"_s, {7, u"花子"_s, 1980, 1, 1, 2, 0})
                    .One());
    FaceDescriptor face{};
    face[2] = 0.2f;
    for (int serial : {1, 2}) {
        ASSERT_TRUE(
            db.F_MDBInsert(
                  u"管理DB"_s, u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_ok,ka_taitol,ka_nameid,ka_keisiki"_s,
                  u"?,?,?,?,?,?,?,?,?"_s, {2000, 5, 12, 1, serial, u"0"_s, u" "_s, u"00000"_s, u"JPG"_s})
                .One());
        ASSERT_EQ(F_StorePhotoFaces(db, {2000, 5, 12, 1, serial, u"JPG"_s}, {{QRect(10, 10, 40, 40), face}}),
                  FacesStored::Stored);
    }
    MouseCounter mouse;
    Form_Menu menu;
    menu.SetInstanceLockPath(album.file(u"tomorie.lock"_s));
    ASSERT_TRUE(menu.S_Load());
    ShowActive(&menu);
    ASSERT_TRUE(TabTo(u"Command1(13)"_s));
    DriveActive(&menu, u"Form_顔の名前"_s, [&](QDialog* screen) {
        auto* faces = static_cast<Form_FaceNames*>(screen);
        ASSERT_TRUE(QTest::qWaitFor([faces] { return faces->Ready(); }, 20000));
        ASSERT_TRUE(TabTo(u"L_Faces(0)"_s));
        Key(Qt::Key_Right);
        EXPECT_EQ(Find<QListWidget>(screen, u"L_Faces(0)"_s)->currentRow(), 1);
        ASSERT_TRUE(TabTo(u"C_Person"_s));
        Key(Qt::Key_Down);
        EXPECT_EQ(faces->ChosenPerson(), 7);
        Press(u"S_Name"_s);
        EXPECT_EQ(messages.texts(), QStringList{u"2 枚の写真のだれ？に「花子」を加えました。"_s});
        EXPECT_TRUE(faces->Groups().empty());
        Press(u"S_Undo"_s);
        ASSERT_TRUE(QTest::qWaitFor([faces] { return faces->Ready(); }, 20000));
        EXPECT_EQ(faces->Groups().size(), 1U);
        Press(u"S_End"_s);
    });
    Key(Qt::Key_Space);
    WaitForKeyboard(&menu);
    EXPECT_EQ(mouse.count, 0);
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ka_nameid"_s, u"管理DB"_s, QString(), QString()));
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        QString code;
        rec.Get(u"ka_nameid", code);
        EXPECT_EQ(code, u"00000"_s) << "undone";
    }
}

} // namespace
