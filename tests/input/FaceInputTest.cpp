// The photo's faces on the individual input, on an album of portraits where one face of each man
// was named by the user.

#include "FacePhotos.h"
#include "InputFixture.h"

#include "Accessibility.h"

#include "facework/FaceAnalysis.h"
#include "facework/FaceTable.h"
#include "input/FaceStrip.h"
#include "store/AlbumEntry.h"
#include "store/AlbumStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace input_test;

namespace {

constexpr int kObama = 11;
constexpr int kBiden = 12;

class FaceInput : public InputScreen {
protected:
    void SetUp() override
    {
        storeWhats({{kWhat, u"ホワイトハウス"_s}});
        storePeople({{kObama, u"オバマ"_s, 1961, 8, 4, 0}, {kBiden, u"バイデン"_s, 1942, 11, 20, 0}});
        S_DBOpen(m_db);
        for (const auto& [file, serial] : {std::pair{u"obama-1.jpg"_s, 1},
                                           {u"biden-1.jpg"_s, 4},
                                           {u"obama-biden-1.jpg"_s, 6},
                                           {u"collins-1.jpg"_s, 7}}) {
            addPhoto(file, serial);
        }
        QString error;
        std::unique_ptr<FaceAnalyser> analyser = FaceAnalyser::Load(&error);
        ASSERT_TRUE(analyser) << error.toStdString();
        ASSERT_EQ(S_AnalyseFaces(m_db, *analyser), 4);
        ASSERT_TRUE(F_SetFacePerson(m_db, faces(1).front().id, kObama, FaceHow::ByUser));
        ASSERT_TRUE(F_SetFacePerson(m_db, faces(4).front().id, kBiden, FaceHow::ByUser));
        S_SizePhotoArrays(1);
        G_PhotoIndex = 0;
        G_PhotoYY[0] = u"2012"_s;
        G_PhotoMM[0] = u"06"_s;
        G_PhotoDD[0] = u"15"_s;
    }

    void addPhoto(const QString& file, int serial)
    {
        const AlbumPhoto p = albumPhoto(serial);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(p.path()).path()));
        ASSERT_TRUE(QFile::copy(kFaces + file, p.path())) << p.path().toStdString();
        PhotoValues values{p.yy, p.mm, p.dd, kWhat, u" "_s, {}, 0};
        ASSERT_TRUE(F_InsertPhoto(m_db, values, p.serial, u"0"_s, p.type));
    }

    std::vector<FaceRow> faces(int serial)
    {
        return F_PhotoFaces(m_db, albumPhoto(serial)).value_or(std::vector<FaceRow>{});
    }
    std::vector<std::pair<int, FaceHow>> named(int serial)
    {
        std::vector<std::pair<int, FaceHow>> who;
        for (const FaceRow& f : faces(serial)) {
            who.emplace_back(f.person, f.how);
        }
        return who;
    }

    // The input of an album photo, as the editing screen opens it.
    template <class Form = Form_EditInput> Form* openStored(int serial)
    {
        G_PhotoFolder = F_MonthFolder(kWhat, 2012, 6);
        G_PhotoName = F_StoreName(serial, u"JPG"_s);
        return open<Form>();
    }

    QStringList faceTexts() const
    {
        QStringList texts;
        for (int k = 0; auto* b = screen()->findChild<QToolButton*>(u"Face(%1)"_s.arg(k)); ++k) {
            texts << b->text();
        }
        return texts;
    }
    QString spoken(int k) const { return control<QToolButton>(u"Face(%1)"_s.arg(k))->accessibleName(); }
    void act(const QString& name) const
    {
        auto* action = screen()->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
        QApplication::processEvents();
    }
    QVector<Int16> own() const { return F_PhotoSlots(0).Ids(); }

    Zel_DBAccess m_db;
};

TEST_F(FaceInput, SuggestsEachFaceLeftToRightAndNamesTheFacesOnlyWhenSaved)
{
    openStored(6);
    EXPECT_EQ(faceTexts(), QStringList({u"オバマ"_s, u"バイデン"_s}));
    EXPECT_EQ(spoken(0), u"顔 1: オバマ の候補"_s);
    EXPECT_EQ(spoken(1), u"顔 2: バイデン の候補"_s);
    // The picker lists the suggested persons first, the mark in the item's own text.
    EXPECT_EQ(listed(u"L_Moto"_s), QStringList({u"★ オバマ"_s, u"★ バイデン"_s}));
    ExpectAccessible(screen());
    EXPECT_TRUE(TabTo(u"Face(1)"_s));

    act(u"FaceAccept(0)"_s);
    act(u"FaceNobody(1)"_s);
    EXPECT_EQ(own(), QVector<Int16>({kObama}));
    EXPECT_EQ(listed(u"L_Saki"_s), QStringList({u"オバマ"_s}));
    EXPECT_EQ(listed(u"L_Moto"_s), QStringList({u"バイデン"_s})) << "nobody suggests him any more";
    EXPECT_EQ(faceTexts(), QStringList({u"✓オバマ"_s, u"－"_s}));
    EXPECT_EQ(spoken(0), u"顔 1: オバマ（登場人物）"_s);
    EXPECT_EQ(spoken(1), u"顔 2: 名前を付けない人"_s);
    EXPECT_EQ(named(6), (std::vector<std::pair<int, FaceHow>>{{0, FaceHow::Unnamed}, {0, FaceHow::Unnamed}}))
        << "nothing stored before the input is saved";

    click(u"S_End"_s);
    EXPECT_EQ(named(6),
              (std::vector<std::pair<int, FaceHow>>{{kObama, FaceHow::ByUser}, {0, FaceHow::Nobody}}));
}

// A person already on the photo is shown as chosen against the face suggesting them; 別の人… picks
// from every person, the suggested first.
TEST_F(FaceInput, PersonsOnThePhotoShowAsChosenAndAnotherPersonIsPicked)
{
    F_PhotoSlots(0).Assign({kBiden});
    openStored(6);
    EXPECT_EQ(faceTexts(), QStringList({u"オバマ"_s, u"✓バイデン"_s}));

    DriveModal(screen(), u"Form_顔の人選択"_s, [](QDialog* dialog) {
        auto* list = Find<QListWidget>(dialog, u"L_FacePersons"_s);
        EXPECT_EQ(ListTexts(list), QStringList({u"★ オバマ"_s, u"バイデン"_s}));
        list->setCurrentRow(1);
        Click(Find<QPushButton>(dialog, u"S_Ok"_s));
    });
    act(u"FaceOther(0)"_s);
    EXPECT_EQ(faceTexts(), QStringList({u"✓バイデン"_s, u"？"_s}))
        << "a person is on one face of a photo only";
    click(u"S_End"_s);
    EXPECT_EQ(named(6),
              (std::vector<std::pair<int, FaceHow>>{{kBiden, FaceHow::ByUser}, {0, FaceHow::Unnamed}}));
}

TEST_F(FaceInput, AFaceNoOneInTheRegisterLooksLikeHasNoSuggestion)
{
    openStored(7);
    EXPECT_EQ(faceTexts(), QStringList({u"？"_s}));
    EXPECT_EQ(spoken(0), u"顔 1: 候補なし"_s);
    EXPECT_EQ(listed(u"L_Moto"_s), QStringList({u"バイデン"_s, u"オバマ"_s}));
}

// A file the album does not hold is analysed as its input opens, and nothing is stored for it; a
// photo of the album not analysed yet is analysed and its faces stored, so that they can be named.
TEST_F(FaceInput, PhotosWithoutFacesYetAreAnalysedWhenTheInputOpens)
{
    ASSERT_TRUE(QDir().mkpath(u"in"_s));
    ASSERT_TRUE(QFile::copy(kFaces + u"obama-2.jpg"_s, u"in/IMG_0002.JPG"_s));
    G_PhotoFolder = QDir::current().filePath(u"in"_s);
    G_PhotoName = u"IMG_0002.JPG"_s;
    open<Form_CreateInput>();
    EXPECT_EQ(faceTexts(), QStringList({u"オバマ"_s}));
    act(u"FaceAccept(0)"_s);
    EXPECT_EQ(own(), QVector<Int16>({kObama}));
    click(u"S_End"_s);

    addPhoto(u"biden-2.jpg"_s, 5);
    ASSERT_FALSE(F_PhotoFaces(m_db, albumPhoto(5)));
    openStored(5);
    EXPECT_EQ(faceTexts(), QStringList({u"バイデン"_s}));
    EXPECT_EQ(named(5), (std::vector<std::pair<int, FaceHow>>{{0, FaceHow::Unnamed}}));
}

// A 12-megapixel group: Obama near (a face of 300 pixels), Biden far at the right (40 pixels, found
// only on the photo's enlargements).
void writeNearAndFar(const QString& path)
{
    QString error;
    const std::unique_ptr<FaceAnalyser> analyser = FaceAnalyser::Load(&error);
    ASSERT_TRUE(analyser) << error.toStdString();
    QImage group(4000, 3000, QImage::Format_RGB888);
    group.fill(QColor(110, 120, 100));
    QPainter painter(&group);
    for (const auto& [file, width, at] :
         {std::tuple{u"obama-1.jpg"_s, 300, QPoint(600, 900)}, {u"biden-1.jpg"_s, 40, QPoint(3200, 1300)}}) {
        const auto found = analyser->Analyse(kFaces + file);
        ASSERT_TRUE(found && found->size() == 1) << file.toStdString();
        const double scale = double(width) / found->front().box.width();
        // Made smaller beforehand: QImage averages the pixels, where QPainter would alias a 40-pixel face.
        const QImage portrait = QImage(kFaces + file)
                                    .scaled(QImage(kFaces + file).size() * scale, Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation);
        painter.drawImage(at - found->front().box.topLeft() * scale, portrait);
    }
    painter.end();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(group.save(path, "JPG", 92));
}

// The input of a large photo opens with the faces its own size shows; the small ones join the row
// when found, keeping what the user chose meanwhile, and the album stores the whole analysis once.
TEST_F(FaceInput, SmallFacesJoinTheRowAfterItOpens)
{
    const AlbumPhoto stored = albumPhoto(8);
    writeNearAndFar(stored.path());
    PhotoValues values{stored.yy, stored.mm, stored.dd, kWhat, u" "_s, {}, 0};
    ASSERT_TRUE(F_InsertPhoto(m_db, values, stored.serial, u"0"_s, stored.type));

    openStored(8);
    auto* strip = screen()->findChild<FaceStrip*>();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->LookingForSmallFaces());
    EXPECT_EQ(faceTexts(), QStringList({u"オバマ"_s}));
    EXPECT_EQ(control<QLabel>(u"LabelFaceNote"_s)->text(), u"小さな顔を探しています…"_s);
    EXPECT_FALSE(F_PhotoFaces(m_db, stored)) << "half an analysis is not stored";
    act(u"FaceAccept(0)"_s);
    control<QToolButton>(u"Face(0)"_s)->setFocus();
    ASSERT_EQ(screen()->focusWidget(), control<QToolButton>(u"Face(0)"_s));

    QSignalSpy done(strip, &FaceStrip::smallFacesDone);
    ASSERT_TRUE(done.wait(120000));
    EXPECT_EQ(faceTexts().size(), 2);
    EXPECT_EQ(faceTexts().front(), u"✓オバマ"_s);
    EXPECT_EQ(screen()->focusWidget(), control<QToolButton>(u"Face(0)"_s));
    EXPECT_TRUE(control<QLabel>(u"LabelFaceNote"_s)->text().isEmpty());
    click(u"S_End"_s);
    auto who = named(8);
    std::sort(who.begin(), who.end());
    EXPECT_EQ(who, (std::vector<std::pair<int, FaceHow>>{{0, FaceHow::Unnamed}, {kObama, FaceHow::ByUser}}));

    // Saved before the small faces came: the save waits for them, and stores every face.
    const AlbumPhoto early = albumPhoto(9);
    ASSERT_TRUE(QFile::copy(stored.path(), early.path()));
    ASSERT_TRUE(F_InsertPhoto(m_db, values, early.serial, u"0"_s, early.type));
    openStored(9);
    act(u"FaceAccept(0)"_s);
    click(u"S_End"_s);
    EXPECT_EQ(faces(9).size(), 2u);

    // Closed and opened on another photo while searching: the search stops, nothing half is stored.
    const AlbumPhoto left = albumPhoto(10);
    ASSERT_TRUE(QFile::copy(stored.path(), left.path()));
    ASSERT_TRUE(F_InsertPhoto(m_db, values, left.serial, u"0"_s, left.type));
    openStored(10);
    openStored(6);
    EXPECT_EQ(faceTexts().size(), 2);
    EXPECT_FALSE(F_PhotoFaces(m_db, left));
}

TEST_F(FaceInput, TheLockRefusesEveryFaceChange)
{
    openStored(6);
    G_Lock = 1;
    act(u"FaceAccept(0)"_s);
    act(u"FaceNobody(1)"_s);
    EXPECT_TRUE(own().isEmpty());
    EXPECT_EQ(faceTexts(), QStringList({u"オバマ"_s, u"バイデン"_s}));
    click(u"S_End"_s);
    EXPECT_EQ(named(6), (std::vector<std::pair<int, FaceHow>>{{0, FaceHow::Unnamed}, {0, FaceHow::Unnamed}}));
}

} // namespace
