// The faces screen on an album of portraits: Obama named once by the user, the other faces unnamed.

#include "FacePhotos.h"
#include "ScreenDriver.h"
#include "TestSupport.h"

#include "db/Zel_ConstDef.h"
#include "facenames/Form_FaceNames.h"
#include "facework/FaceAnalysis.h"
#include "facework/FaceTable.h"
#include "input/PersonPickerLogic.h"
#include "store/AlbumEntry.h"
#include "store/AlbumStore.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kObama = 11;
constexpr int kBiden = 12;
constexpr int kFirstCopy = 6;

class FaceNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        S_DBOpen(m_db);
        for (const auto& [id, name, year] :
             {std::tuple{kObama, u"オバマ"_s, 1961}, std::tuple{kBiden, u"バイデン"_s, 1942}}) {
            ASSERT_TRUE(m_db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                                         u"?,?,?,?,?,?,?"_s, {id, name, year, 1, 1, 1, 0})
                            .One());
        }
        // Obama three times unnamed (once beside Biden, who is entered there), Biden twice.
        const std::tuple<QString, int, QVector<Int16>> photos[] = {
            {u"obama-3.jpg"_s, 1, {kObama}},       {u"obama-1.jpg"_s, 2, {}},
            {u"obama-2.jpg"_s, 3, {kBiden}},       {u"biden-1.jpg"_s, 4, {}},
            {u"obama-biden-1.jpg"_s, 5, {kBiden}},
        };
        for (const auto& [file, serial, persons] : photos) {
            const AlbumPhoto p = albumPhoto(serial);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(p.path()).path()));
            ASSERT_TRUE(QFile::copy(kFaces + file, p.path()));
            ASSERT_TRUE(
                F_InsertPhoto(m_db, {p.yy, p.mm, p.dd, kWhat, u" "_s, persons, 0}, serial, u"0"_s, p.type));
        }
        QString error;
        const std::unique_ptr<FaceAnalyser> analyser = FaceAnalyser::Load(&error);
        ASSERT_TRUE(analyser) << error.toStdString();
        ASSERT_EQ(S_AnalyseFaces(m_db, *analyser), 5);
        // Learning named what the entered persons left no doubt about; the rest is to be named here.
        m_album.sabotage(u"UPDATE \"顔DB\" SET kao_naid = NULL, kao_how = 0"_s);
        ASSERT_TRUE(F_SetFacePerson(m_db, faces(1).front().id, kObama, FaceHow::ByUser));
    }

    void TearDown() override { Form_FaceNames::SetRegisterOpener({}); }

    std::vector<FaceRow> faces(int serial)
    {
        return F_PhotoFaces(m_db, albumPhoto(serial)).value_or(std::vector<FaceRow>{});
    }

    // Every photo's persons and every face's name, as stored.
    std::map<int, std::pair<QVector<Int16>, std::vector<std::pair<int, FaceHow>>>> album()
    {
        std::map<int, std::pair<QVector<Int16>, std::vector<std::pair<int, FaceHow>>>> state;
        for (int serial = 1; serial <= 5; ++serial) {
            Zel_Recordset rec;
            EXPECT_TRUE(
                m_db.F_MDBSelect(rec, u"ka_nameid"_s, u"管理DB"_s, u"ka_syaid = ?"_s, QString(), {serial}));
            QString code;
            rec.Get(u"ka_nameid", code);
            state[serial].first = F_PersonIds(code);
            for (const FaceRow& f : faces(serial)) {
                state[serial].second.emplace_back(f.person, f.how);
            }
        }
        return state;
    }

    // `count` copies of obama-1.jpg as photos 6, 7, … on days of their own, each with the face found on
    // the original stored for it (no analysis): Obama's group outgrows a row's first faces.
    void addObamaCopies(int count)
    {
        const FaceRow found = faces(2).front();
        for (int k = 0; k < count; ++k) {
            AlbumPhoto p = albumPhoto(kFirstCopy + k);
            p.mm = 1 + k / 28;
            p.dd = 1 + k % 28;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(p.path()).path()));
            ASSERT_TRUE(QFile::copy(kFaces + u"obama-1.jpg"_s, p.path()));
            ASSERT_TRUE(
                F_InsertPhoto(m_db, {p.yy, p.mm, p.dd, kWhat, u" "_s, {}, 0}, p.serial, u"0"_s, p.type));
            ASSERT_EQ(F_StorePhotoFaces(m_db, p, {{found.box, found.descriptor}}), FacesStored::Stored);
            m_days[F_PhotoFaces(m_db, p).value().front().id] =
                u"%1年%2月%3日"_s.arg(p.yy).arg(p.mm).arg(p.dd);
        }
    }

    // What a screen reader says for the face with this kao_id as the row's n-th face.
    QString said(int n, int faceId) const
    {
        const auto day = m_days.find(faceId);
        return u"顔 %1: %2の写真"_s.arg(n).arg(day == m_days.end() ? u"2012年6月15日"_s : day->second);
    }

    std::unique_ptr<Form_FaceNames> open()
    {
        auto form = std::make_unique<Form_FaceNames>(nullptr);
        form->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Ready(); }, 20000));
        return form;
    }

    // The face ids of each group, as (serial of its photo) lists.
    std::vector<std::vector<int>> groupPhotos(const Form_FaceNames& form)
    {
        std::map<int, int> photoOf;
        for (int serial = 1; serial <= 5; ++serial) {
            for (const FaceRow& f : faces(serial)) {
                photoOf[f.id] = serial;
            }
        }
        std::vector<std::vector<int>> groups;
        for (const auto& group : form.Groups()) {
            auto& serials = groups.emplace_back();
            for (int id : group) {
                serials.push_back(photoOf[id]);
            }
            std::sort(serials.begin(), serials.end());
        }
        return groups;
    }

    static void press(Form_FaceNames& form, const QString& button)
    {
        auto* b = form.findChild<QPushButton*>(button);
        ASSERT_TRUE(b) << button.toStdString();
        ASSERT_TRUE(b->isEnabled()) << button.toStdString();
        b->click();
    }

    TestAlbum m_album;
    Zel_DBAccess m_db;
    std::map<int, QString> m_days; // the copies' days, by kao_id
};

QListWidget* faceRow(const Form_FaceNames& form, int r)
{
    return form.findChild<QListWidget*>(u"L_Faces(%1)"_s.arg(r));
}

QString caption(const Form_FaceNames& form, int r)
{
    return form.findChild<QLabel*>(u"L_Group(%1)"_s.arg(r))->text();
}

// The name a screen reader gives the row's face `k`, from the list's own accessible cells.
QString accessibleFace(QListWidget* row, int k)
{
    // With no screen reader listening the list sends no model changes, so its cached cells outlive a
    // rebuilt row: ask a fresh interface.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(row)));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(row);
    if (!list || !list->tableInterface()) {
        return {};
    }
    QAccessibleInterface* cell = list->tableInterface()->cellAt(k, 0);
    return cell ? cell->text(QAccessible::Name) : QString();
}

// Face pictures placed on the page so far equal the faces the rows show.
bool allPicturesShown(const Form_FaceNames& form)
{
    int faces = 0;
    for (int r = 0; r < Form_FaceNames::kRows; ++r) {
        faces += faceRow(form, r)->isVisible() ? faceRow(form, r)->count() : 0;
    }
    return form.FacePicturesShown() == faces;
}

// The group of Obama's faces comes first with Obama suggested; naming it puts him on each of its
// photos (after the persons already there) and names the faces, and 元に戻す brings back exactly
// what was stored before.
TEST_F(FaceNames, NamingAGroupAndUndoingIt)
{
    const auto before = album();
    auto form = open();
    EXPECT_EQ(groupPhotos(*form), (std::vector<std::vector<int>>{{2, 3, 5}, {4, 5}}));
    EXPECT_EQ(form->findChild<QLabel*>(u"L_Unnamed"_s)->text(), u"名前のない顔: 5"_s);
    EXPECT_EQ(form->findChild<QLabel*>(u"L_Photos"_s)->text(), u"名前を付けると人が加わる写真: 4枚"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->FacePicturesShown() == 5; }, 20000))
        << "pictures of the faces";
    EXPECT_FALSE(form->findChild<QListWidget*>(u"L_Faces(0)"_s)->item(0)->icon().isNull());
    EXPECT_EQ(form->CurrentGroup(), 0);
    EXPECT_EQ(form->Suggested(0), kObama);
    EXPECT_EQ(form->Suggested(1), 0) << "Biden has no named face";
    auto* person = form->findChild<QComboBox*>(u"C_Person"_s);
    EXPECT_EQ(person->itemText(0), u"★ オバマ"_s);
    EXPECT_EQ(form->ChosenPerson(), kObama);

    MessageRecorder messages;
    press(*form, u"S_Name"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"3 枚の写真のだれ？に「オバマ」を加えました。"_s});
    auto after = before;
    after[2] = {{kObama}, {{kObama, FaceHow::ByUser}}};
    after[3] = {{kBiden, kObama}, {{kObama, FaceHow::ByUser}}};
    after[5].first = {kBiden, kObama};
    const auto named = album();
    EXPECT_EQ(named.at(2), after.at(2));
    EXPECT_EQ(named.at(3), after.at(3));
    EXPECT_EQ(named.at(5).first, after.at(5).first);
    EXPECT_EQ(
        std::count(named.at(5).second.begin(), named.at(5).second.end(), std::pair{kObama, FaceHow::ByUser}),
        1);
    EXPECT_EQ(named.at(4), before.at(4));
    EXPECT_EQ(groupPhotos(*form), (std::vector<std::vector<int>>{{4, 5}}));

    press(*form, u"S_Undo"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Ready(); }, 20000));
    EXPECT_EQ(album(), before);
    EXPECT_EQ(groupPhotos(*form), (std::vector<std::vector<int>>{{2, 3, 5}, {4, 5}}));
    EXPECT_FALSE(form->findChild<QPushButton*>(u"S_Undo"_s)->isEnabled());
}

// A wrong face taken out stands alone at the end, also when the screen opens again; a group marked as nobody
// leaves the list and its faces are marked in the album, the photos' persons untouched. While the album is
// locked none of the changes runs, even when its slot is called directly.
TEST_F(FaceNames, TakeOutNobodyAndTheLock)
{
    const auto before = album();
    auto form = open();
    const auto groups = form->Groups();
    auto* row = form->findChild<QListWidget*>(u"L_Faces(0)"_s);
    row->setFocus();
    row->setCurrentRow(1);
    const int taken = groups[0][1];

    G_Lock = 1;
    form->S_TakeOut_Click();
    form->S_Nobody_Click();
    form->S_Name_Click();
    form->S_NewPerson_Click();
    EXPECT_EQ(form->Groups(), groups);
    EXPECT_EQ(album(), before);
    G_Lock = 0;

    press(*form, u"S_TakeOut"_s);
    ASSERT_EQ(form->Groups().size(), 3U);
    EXPECT_EQ(form->Groups()[0].size(), 2U);
    EXPECT_EQ(form->Groups()[2], std::vector<int>{taken});
    auto sorted = [](std::vector<std::vector<int>> list) {
        for (auto& g : list) {
            std::sort(g.begin(), g.end());
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(sorted(open()->Groups()), sorted(form->Groups()))
        << "the face stays out when the screen opens again";

    form->SetCurrentGroup(1);
    press(*form, u"S_Nobody"_s);
    EXPECT_EQ(form->Groups().size(), 2U);
    auto nobody = before;
    nobody[4].second = {{0, FaceHow::Nobody}};
    const auto marked = album();
    EXPECT_EQ(marked.at(4), nobody.at(4));
    EXPECT_EQ(marked.at(5).first, before.at(5).first) << "the photo's persons stay";
    EXPECT_EQ(form->findChild<QLabel*>(u"L_Unnamed"_s)->text(), u"名前のない顔: 3"_s);
}

// By keyboard alone any group can be named, not only the last row: Up and Down move between the groups,
// Tab goes from the current group's row to だれ with that group still current (its suggestion in だれ),
// Shift+Tab comes back to the same row.
TEST_F(FaceNames, KeyboardReachesEveryGroup)
{
    auto form = open();
    ShowActive(form.get());
    auto* person = form->findChild<QComboBox*>(u"C_Person"_s);
    auto row = [&](int r) { return form->findChild<QListWidget*>(u"L_Faces(%1)"_s.arg(r)); };
    row(0)->setFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int group;
        QString focused;
    } steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 1, u"L_Faces(1)"_s},
        {Qt::Key_Down, Qt::NoModifier, 1, u"L_Faces(1)"_s}, // the last group stays
        {Qt::Key_Up, Qt::NoModifier, 0, u"L_Faces(0)"_s},
        {Qt::Key_Tab, Qt::NoModifier, 0, u"C_Person"_s},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0, u"L_Faces(0)"_s},
        {Qt::Key_Down, Qt::NoModifier, 1, u"L_Faces(1)"_s},
        {Qt::Key_Right, Qt::NoModifier, 1, u"L_Faces(1)"_s},
        {Qt::Key_Tab, Qt::NoModifier, 1, u"C_Person"_s},
    };
    for (const auto& s : steps) {
        Key(s.key, s.modifiers);
        EXPECT_EQ(form->CurrentGroup(), s.group) << QTest::toString(s.key);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), s.focused) << QTest::toString(s.key);
    }
    EXPECT_EQ(row(1)->currentRow(), 1) << "Right chose the second face";
    EXPECT_EQ(person->currentIndex(), -1) << "Biden's group has no suggestion";
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Key(Qt::Key_Up);
    Key(Qt::Key_Tab);
    EXPECT_EQ(form->CurrentGroup(), 0);
    EXPECT_EQ(person->currentText(), u"★ オバマ"_s);
}

// A photo that would hold more than 50 persons refuses the whole naming with the input's message;
// 新しい人… names the group after the person just added in the register.
TEST_F(FaceNames, FiftyPersonsAndANewPerson)
{
    QVector<Int16> fifty;
    for (int id = 100; id < 150; ++id) {
        fifty.push_back(Int16(id));
    }
    ASSERT_TRUE(
        m_db.F_MDBUpdate(u"管理DB"_s, u"ka_nameid = ?"_s, u"ka_syaid = ?"_s, {F_PersonCode(fifty), 3}).One());
    const auto before = album();
    auto form = open();
    {
        MessageRecorder messages;
        press(*form, u"S_Name"_s);
        EXPECT_EQ(messages.texts(), QStringList{F_TooManyPersonsMessage({albumPhoto(3).path()})});
    }
    EXPECT_EQ(album(), before);
    EXPECT_EQ(form->Groups().size(), 2U);

    Form_FaceNames::SetRegisterOpener([this](QWidget*) {
        ASSERT_TRUE(m_db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                                     u"?,?,?,?,?,?,?"_s, {20, u"ケネディ"_s, 1917, 5, 29, 1, 0})
                        .One());
    });
    form->SetCurrentGroup(1);
    MessageRecorder messages;
    press(*form, u"S_NewPerson"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"2 枚の写真のだれ？に「ケネディ」を加えました。"_s});
    EXPECT_EQ(album().at(4).first, QVector<Int16>{20});
    EXPECT_EQ(form->Groups().size(), 1U);
}

// A group larger than a row's first faces goes on as soon as its last face shown becomes current or is
// scrolled to, whichever way that happens, and its caption says how many faces show.
TEST_F(FaceNames, ALargeGroupGoesOnAtTheRowsEnd)
{
    addObamaCopies(49); // with obama-2, obama-3 and obama-biden-1: 52 faces
    const QString first = u"組1: 顔52つ、写真52枚、はじめの24を表示、候補★オバマ"_s;
    const QString more = u"組1: 顔52つ、写真52枚、はじめの48を表示、候補★オバマ"_s;
    const struct {
        const char* way;
        std::function<void(QListWidget*)> reach;
        int current;
    } ways[] = {
        {"code", [](QListWidget* row) { row->setCurrentRow(23); }, 23},
        {"Right",
         [](QListWidget* row) {
             row->setCurrentRow(22);
             Key(Qt::Key_Right);
         },
         23},
        {"End", [](QListWidget*) { Key(Qt::Key_End); }, 23},
        {"click",
         [](QListWidget* row) {
             // Scrolled short of the end, so the click alone reaches the last face.
             QScrollBar* bar = row->horizontalScrollBar();
             bar->setValue(bar->maximum() - 1);
             QTest::mouseClick(row->viewport(), Qt::LeftButton, {},
                               row->visualItemRect(row->item(23)).center());
         },
         23},
        {"scroll bar",
         [](QListWidget* row) {
             QScrollBar* bar = row->horizontalScrollBar();
             bar->setValue(bar->maximum());
         },
         0},
    };
    for (const auto& w : ways) {
        auto form = open();
        ShowActive(form.get());
        QListWidget* row = faceRow(*form, 0);
        row->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return row->horizontalScrollBar()->maximum() > 0; })) << w.way;
        ASSERT_EQ(row->count(), Form_FaceNames::kShownFaces) << w.way;
        EXPECT_EQ(caption(*form, 0), first) << w.way;
        w.reach(row);
        EXPECT_EQ(row->count(), 2 * Form_FaceNames::kShownFaces) << w.way;
        EXPECT_EQ(row->currentRow(), w.current) << w.way;
        EXPECT_EQ(caption(*form, 0), more) << w.way;
        EXPECT_EQ(row->accessibleName(), more) << w.way;
    }
}

// Every face of a large group can be reached with End and is said with its number; a face taken out of
// a later part of the row is kept apart in the album, the row keeps the faces it showed and the keys
// stay on the face that came into its place. The pictures of the faces added come, and so do those of
// the first faces that were still on their way when the row went on.
TEST_F(FaceNames, EveryFaceOfALargeGroupIsReached)
{
    addObamaCopies(49);
    auto form = open();
    QListWidget* row = faceRow(*form, 0);
    row->setCurrentRow(23); // while the first pictures are still on their way
    ShowActive(form.get());
    row->setFocus();
    Key(Qt::Key_End);
    EXPECT_EQ(row->count(), 52);
    EXPECT_EQ(caption(*form, 0), u"組1: 顔52つ、写真52枚、候補★オバマ"_s);
    Key(Qt::Key_End);
    ASSERT_EQ(row->currentRow(), 51);
    auto group = form->Groups().front();
    ASSERT_EQ(group.size(), 52U);
    EXPECT_EQ(accessibleFace(row, 51), said(52, group[51]));
    EXPECT_EQ(accessibleFace(row, 24), said(25, group[24]));
    EXPECT_TRUE(QTest::qWaitFor([&] { return allPicturesShown(*form); }, 20000)) << form->FacePicturesShown();
    EXPECT_FALSE(row->item(51)->icon().isNull());

    // Face 30, then the last face, taken out.
    const struct {
        int at;
        size_t left;
    } takeOuts[] = {{29, 51}, {50, 50}};
    for (const auto& t : takeOuts) {
        row->setCurrentRow(t.at);
        const int taken = group[size_t(t.at)];
        EXPECT_EQ(accessibleFace(row, t.at), said(t.at + 1, taken));
        press(*form, u"S_TakeOut"_s);
        group = form->Groups().front();
        ASSERT_EQ(group.size(), t.left) << t.at;
        EXPECT_EQ(form->Groups().back(), std::vector<int>{taken});
        std::vector<UnnamedFace> unnamed;
        ASSERT_TRUE(F_UnnamedFaces(m_db, unnamed));
        const auto stored =
            std::find_if(unnamed.begin(), unnamed.end(), [&](const UnnamedFace& f) { return f.id == taken; });
        ASSERT_NE(stored, unnamed.end());
        EXPECT_TRUE(stored->apart) << "kept apart in the album";
        EXPECT_EQ(row->count(), int(t.left)) << "the row keeps its faces";
        EXPECT_EQ(row->currentRow(), std::min(t.at, int(t.left) - 1));
        EXPECT_EQ(QApplication::focusWidget(), row);
        EXPECT_EQ(accessibleFace(row, row->currentRow()),
                  said(row->currentRow() + 1, group[size_t(row->currentRow())]));
        EXPECT_TRUE(QTest::qWaitFor([&] { return allPicturesShown(*form); }, 20000))
            << form->FacePicturesShown();
    }

    // Another group marked as nobody shows the page again: the large group's row keeps the faces it
    // had gone on to show.
    form->SetCurrentGroup(int(form->Groups().size()) - 1);
    press(*form, u"S_Nobody"_s);
    EXPECT_EQ(faceRow(*form, 0)->count(), 50);
    EXPECT_EQ(caption(*form, 0), u"組1: 顔50つ、写真50枚、候補★オバマ"_s);
}

} // namespace
