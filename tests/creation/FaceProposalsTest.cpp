// 顔から人を提案 on the creation screen, over an album where one portrait of each of two men was
// named by the user, and a folder of other photos of them.

#include "CreationFixture.h"
#include "FacePhotos.h"
#include "ScreenDriver.h"
#include "StoreFixture.h"

#include "Accessibility.h"

#include "creation/FaceProposals.h"
#include "creation/Form_AlbumCreate.h"
#include "creation/Form_FaceProposals.h"
#include "facework/FaceAnalysis.h"
#include "facework/FaceTable.h"
#include "input/PersonPickerLogic.h"
#include "input/TileGrid.h"
#include "store/AlbumEntry.h"
#include "store/AlbumStore.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr Int16 kObama = 11;
constexpr Int16 kBiden = 12;
constexpr Int16 kCollins = 13;
const QString kAdded = u"%1 枚の写真の個別登場人(物)に人を加えました。登録すると記録されます。"_s;

TEST(FaceLikeness, FallsWithTheDistance)
{
    const std::vector<std::pair<float, int>> cases = {{0.0f, 100}, {0.354f, 65}, {0.55f, 45},
                                                      {1.3f, 0},   {-0.1f, 100}, {NAN, 0}};
    for (const auto& [distance, percent] : cases) {
        EXPECT_EQ(F_Likeness(distance), percent) << distance;
    }
}

class FaceProposals : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddWhatsForSmallTiles({{kWhat, u"ホワイトハウス"_s}});
        S_DBOpen(m_db);
        ASSERT_TRUE(m_db.F_MDBBeginTrans());
        for (const auto& [id, name, year, month, day] :
             {std::tuple{kObama, u"オバマ"_s, 1961, 8, 4}, std::tuple{kBiden, u"バイデン"_s, 1942, 11, 20},
              std::tuple{kCollins, u"コリンズ"_s, 1956, 11, 19}}) {
            ASSERT_TRUE(m_db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                                         u"?,?,?,?,?,1,0"_s, {id, name, year, month, day}));
        }
        ASSERT_TRUE(m_db.F_MDBCommit());
        // The album knows one face of each man, named by the user.
        for (const auto& [file, serial, person] :
             {std::tuple{u"obama-1.jpg"_s, 1, kObama}, std::tuple{u"biden-1.jpg"_s, 2, kBiden}}) {
            const AlbumPhoto p = albumPhoto(serial);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(p.path()).path()));
            ASSERT_TRUE(QFile::copy(kFaces + file, p.path()));
            PhotoValues values{p.yy, p.mm, p.dd, kWhat, u" "_s, {}, 0};
            ASSERT_TRUE(F_InsertPhoto(m_db, values, p.serial, u"0"_s, p.type));
            m_stored.push_back(p);
        }
        QString error;
        std::unique_ptr<FaceAnalyser> analyser = FaceAnalyser::Load(&error);
        ASSERT_TRUE(analyser) << error.toStdString();
        ASSERT_EQ(S_AnalyseFaces(m_db, *analyser), 2);
        ASSERT_TRUE(
            F_SetFacePerson(m_db, F_PhotoFaces(m_db, m_stored[0])->front().id, kObama, FaceHow::ByUser));
        ASSERT_TRUE(
            F_SetFacePerson(m_db, F_PhotoFaces(m_db, m_stored[1])->front().id, kBiden, FaceHow::ByUser));
        // Other photos of them, one of a woman the album does not know, and one without a face.
        for (const QString& file :
             {u"biden-2.jpg"_s, u"collins-1.jpg"_s, u"obama-2.jpg"_s, u"obama-biden-2.jpg"_s}) {
            ASSERT_TRUE(QFile::copy(kFaces + file, m_source.filePath(file)));
        }
        QImage grey(320, 240, QImage::Format_RGB32);
        grey.fill(Qt::gray);
        ASSERT_TRUE(grey.save(m_source.filePath(u"plain.jpg"_s), "JPG"));
    }

    // The folder shown and every photo marked for copying, on 2012/6/15.
    void OpenAndMarkAll()
    {
        m_form = std::make_unique<Form_AlbumCreate>(nullptr);
        m_form->openCommonInput = [](QWidget*) {};
        m_form->openIndividualInput = [](QWidget*) {};
        m_form->openWhatRegister = [](QWidget*) {};
        m_form->show();
        auto* grid = m_form->findChild<TileGrid*>(u"TileGrid"_s);
        QSignalSpy drawn(grid, &TileGrid::pageDrawn);
        m_form->ShowFolder(m_source.path());
        if (drawn.isEmpty()) {
            ASSERT_TRUE(drawn.wait(10000));
        }
        ASSERT_EQ(m_form->Files(), (QStringList{u"biden-2.jpg"_s, u"collins-1.jpg"_s, u"obama-2.jpg"_s,
                                                u"obama-biden-2.jpg"_s, u"plain.jpg"_s}));
        ChooseWhatAndDate(m_form.get());
        Find<QLineEdit>(m_form.get(), u"T_YY"_s)->setText(u"2012"_s);
        Find<QLineEdit>(m_form.get(), u"T_MM"_s)->setText(u"6"_s);
        Find<QLineEdit>(m_form.get(), u"T_DD"_s)->setText(u"15"_s);
        Find<QPushButton>(m_form.get(), u"B_Copy"_s)->click();
    }

    // Drives the proposals once they are shown: the analysis before them runs the event loop, so
    // the driver waits for the dialog itself.
    void WhenProposed(std::function<void(QDialog*)> drive)
    {
        m_driven = false;
        auto* poll = new QTimer(m_form.get());
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, drive] {
            auto* dialog = m_form->findChild<QDialog*>(u"Form_顔から人を提案"_s);
            if (!dialog || !dialog->isVisible() || QApplication::activeModalWidget() != dialog) {
                return;
            }
            poll->deleteLater();
            poll->stop();
            m_driven = true;
            drive(dialog);
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        poll->start();
    }

    void Propose()
    {
        Find<QPushButton>(m_form.get(), u"B_FaceProposals"_s)->click();
        QApplication::processEvents();
    }

    // The tree as text: photo rows, and their persons indented, "[x]" when ticked; likeness as NN.
    static QStringList Rows(QTreeWidget* tree)
    {
        static const QRegularExpression percent(u"\\d+ %$"_s);
        QStringList rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* photo = tree->topLevelItem(i);
            rows << photo->text(0);
            for (int k = 0; k < photo->childCount(); ++k) {
                QString text = photo->child(k)->text(0);
                text.replace(percent, u"NN %"_s);
                rows << (photo->child(k)->checkState(0) == Qt::Checked ? u"  [x] "_s : u"  [ ] "_s) + text;
            }
        }
        return rows;
    }

    QVector<Int16> Own(int f) const { return F_PhotoSlots(f).Ids(); }

    TestAlbum m_album;
    MessageRecorder m_messages;
    QTemporaryDir m_source;
    Zel_DBAccess m_db;
    std::vector<AlbumPhoto> m_stored;
    std::unique_ptr<Form_AlbumCreate> m_form;
    bool m_driven = false;
};

// What a screen reader is told of each row: the cell told of a tick change, its name and tick.
QStringList Cells(QTreeWidget* tree)
{
    QStringList cells;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        const QAccessibleInterface* cell = Form_FaceProposals::ItemCell(tree, *it);
        cells << (cell == nullptr ? u"none"_s
                                  : cell->text(QAccessible::Name).left(6) +
                                        (cell->state().checked ? u" checked"_s : u" not checked"_s));
    }
    return cells;
}

TEST_F(FaceProposals, ListsEachPhotosPersonsAndAddsWhatStaysTickedUntilRegistered)
{
    OpenAndMarkAll();
    // Obama is already one of the group photo's own persons: he is not proposed for it again.
    F_PhotoSlots(3).Assign({kObama});
    WhenProposed([](QDialog* dialog) {
        auto* tree = Find<QTreeWidget>(dialog, u"L_Proposals"_s);
        EXPECT_EQ(Rows(tree), (QStringList{u"biden-2.jpg"_s, u"  [x] バイデン　似ている度 NN %"_s,
                                           u"obama-2.jpg"_s, u"  [x] オバマ　似ている度 NN %"_s,
                                           u"obama-biden-2.jpg"_s, u"  [x] バイデン　似ている度 NN %"_s}));
        ExpectAccessible(dialog);
        EXPECT_EQ(TabOrder(tree), (QStringList{u"L_Proposals"_s, u"S_Add"_s, u"S_Cancel"_s}));
        // The keyboard unticks a wrong person: Space on the item, as Qt's own tree does it. A screen
        // reader hears the person's tick change, then the photo row's.
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QTest::keyClick(tree, Qt::Key_Space);
        EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Unchecked) << "the photo row follows";
        EXPECT_EQ(Cells(tree),
                  (QStringList{u"biden- not checked"_s, u"バイデン　似 not checked"_s, u"obama- checked"_s,
                               u"オバマ　似て checked"_s, u"obama- checked"_s, u"バイデン　似 checked"_s}));
        // Orca says the tick only through the name.
        QStringList said;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            said << Form_FaceProposals::ItemCell(tree, *it)->text(QAccessible::Name).section(u'　', -1);
        }
        EXPECT_EQ(said, (QStringList{u"印なし"_s, u"印なし"_s, u"印あり"_s, u"印あり"_s, u"印あり"_s,
                                     u"印あり"_s}));
        // Its change too, and the photo row's with it; ticked again as it was.
        tree->setCurrentItem(tree->topLevelItem(2)->child(0));
        for (const QString& tick : {u"印なし"_s, u"印あり"_s}) {
            QTest::keyClick(tree, Qt::Key_Space);
            EXPECT_EQ(Form_FaceProposals::ItemCell(tree, tree->topLevelItem(2))->text(QAccessible::Name),
                      u"obama-biden-2.jpg　"_s + tick);
            EXPECT_TRUE(Form_FaceProposals::ItemCell(tree, tree->currentItem())
                            ->text(QAccessible::Name)
                            .endsWith(tick));
        }
        Click(Find<QPushButton>(dialog, u"S_Add"_s));
    });
    Propose();
    EXPECT_TRUE(m_driven);
    EXPECT_EQ(m_messages.texts(), QStringList{kAdded.arg(2)});
    EXPECT_EQ(Own(0), QVector<Int16>{});
    EXPECT_EQ(Own(1), QVector<Int16>{});
    EXPECT_EQ(Own(2), QVector<Int16>{kObama});
    EXPECT_EQ(Own(3), (QVector<Int16>{kObama, kBiden}));

    // Registration stores them with the common persons, as any persons entered.
    G_CommonPersons[0] = kCollins;
    G_CommonPersonCount = 1;
    m_messages.clear();
    Find<QPushButton>(m_form.get(), u"S_New"_s)->click();
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'\n').toStdString();
    // Photos 3 to 7 in the folder's order, the common person first.
    EXPECT_EQ(Records(m_db).mid(2), (QStringList{u"00003/201206/00003.JPG 15 fav=0   0001300000"_s,
                                                 u"00003/201206/00004.JPG 15 fav=0   0001300000"_s,
                                                 u"00003/201206/00005.JPG 15 fav=0   000130001100000"_s,
                                                 u"00003/201206/00006.JPG 15 fav=0   00013000110001200000"_s,
                                                 u"00003/201206/00007.JPG 15 fav=0   0001300000"_s}));
}

TEST_F(FaceProposals, CancellingTheDialogOrTheAnalysisChangesNothing)
{
    OpenAndMarkAll();
    F_PhotoSlots(2).Assign({kBiden});
    WhenProposed([](QDialog* dialog) { Click(Find<QPushButton>(dialog, u"S_Cancel"_s)); });
    Propose();
    EXPECT_TRUE(m_driven);
    QTimer::singleShot(0, m_form.get(), [this] {
        if (auto* progress = m_form->findChild<QProgressDialog*>(u"FaceProgress"_s)) {
            EXPECT_EQ(progress->findChild<QPushButton*>()->text(), u"中止"_s);
            progress->cancel();
        }
    });
    WhenProposed([](QDialog*) { ADD_FAILURE() << "proposed after 中止"; });
    Propose();
    EXPECT_FALSE(m_driven);
    EXPECT_TRUE(m_messages.texts().isEmpty());
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(Own(f), f == 2 ? QVector<Int16>{kBiden} : QVector<Int16>{}) << f;
    }
}

// A photo the album holds already is not analysed again: its faces as the album names them count.
TEST_F(FaceProposals, APhotoOfTheAlbumProposesFromItsStoredFaces)
{
    OpenAndMarkAll();
    Find<QPushButton>(m_form.get(), u"B_Cancel"_s)->click();
    Find<QAbstractButton>(m_form.get(), u"Option1(3)"_s)->click();
    Find<QPushButton>(m_form.get(), u"S_New"_s)->click();
    ASSERT_EQ(Records(m_db).size(), 3);
    QString error;
    std::unique_ptr<FaceAnalyser> analyser = FaceAnalyser::Load(&error);
    ASSERT_EQ(S_AnalyseFaces(m_db, *analyser), 1);
    AlbumPhoto group = m_stored[0];
    group.serial = 3;
    const std::vector<FaceRow> faces = F_PhotoFaces(m_db, group).value_or(std::vector<FaceRow>{});
    ASSERT_GE(faces.size(), 2u);
    // Left to right: Biden, then Obama, whom the family marked as nobody to name.
    ASSERT_TRUE(F_SetFacePerson(m_db, faces[0].id, kBiden, FaceHow::ByUser));
    ASSERT_TRUE(F_SetFacePerson(m_db, faces[1].id, 0, FaceHow::Nobody));

    m_form->ShowFolder(m_source.path());
    m_messages.answers = {MsgAnswer::Yes};
    Find<QAbstractButton>(m_form.get(), u"Option1(3)"_s)->click();
    m_messages.clear();
    WhenProposed([](QDialog* dialog) {
        EXPECT_EQ(Rows(Find<QTreeWidget>(dialog, u"L_Proposals"_s)),
                  (QStringList{u"obama-biden-2.jpg"_s, u"  [x] バイデン　似ている度 NN %"_s}));
        EXPECT_TRUE(Find<QTreeWidget>(dialog, u"L_Proposals"_s)
                        ->topLevelItem(0)
                        ->child(0)
                        ->text(0)
                        .endsWith(u"100 %"_s));
        Click(Find<QPushButton>(dialog, u"S_Cancel"_s));
    });
    Propose();
    EXPECT_TRUE(m_driven);
}

// The store keeps 50 persons a photo: one that would hold more takes none of its proposals.
TEST_F(FaceProposals, APhotoThatWouldHoldMoreThanFiftyPersonsIsRefused)
{
    OpenAndMarkAll();
    QVector<Int16> crowd;
    for (int k = 0; k < 25; ++k) {
        G_CommonPersons[k] = Int16(100 + k);
        crowd << Int16(200 + k);
    }
    G_CommonPersonCount = 25;
    F_PhotoSlots(2).Assign(crowd);
    F_PhotoSlots(3).Assign(crowd.mid(0, 24));
    WhenProposed([](QDialog* dialog) { Click(Find<QPushButton>(dialog, u"S_Add"_s)); });
    Propose();
    EXPECT_EQ(
        m_messages.texts(),
        (QStringList{F_TooManyPersonsMessage({u"obama-2.jpg"_s, u"obama-biden-2.jpg"_s}), kAdded.arg(1)}));
    EXPECT_EQ(Own(0), QVector<Int16>{kBiden});
    EXPECT_EQ(Own(2), crowd);
    EXPECT_EQ(Own(3), crowd.mid(0, 24)) << "one more fits, two do not: none goes in";
}

TEST_F(FaceProposals, SaysWhyNothingIsProposed)
{
    OpenAndMarkAll();
    auto markOnly = [this](std::initializer_list<int> photos) {
        Find<QPushButton>(m_form.get(), u"B_Cancel"_s)->click();
        for (const int f : photos) {
            Find<QAbstractButton>(m_form.get(), u"Option1(%1)"_s.arg(f))->click();
        }
    };
    markOnly({});
    Propose();
    markOnly({4});
    Propose();
    markOnly({1});
    Propose();
    markOnly({0, 2});
    F_PhotoSlots(0).Assign({kBiden});
    G_CommonPersons[0] = kObama;
    G_CommonPersonCount = 1;
    Propose();
    EXPECT_EQ(
        m_messages.texts(),
        (QStringList{
            u"人を提案する写真に、複写か移動の印を付けて下さい。"_s,
            u"印の写真に顔が見つかりませんでした。"_s,
            u"印の写真の顔から提案できる人はいません（似ている人がいないか、すでに登場人(物)に入っています）。"_s,
            u"印の写真の顔から提案できる人はいません（似ている人がいないか、すでに登場人(物)に入っています）。"_s}));
    // The lock: nothing runs, nothing is said.
    m_messages.clear();
    G_Lock = 1;
    Propose();
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

} // namespace
