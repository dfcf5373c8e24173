#include "CoreSupport.h"
#include "FacePhotos.h"
#include "StoreFixture.h"

#include "db/Zel_DBAccess.h"
#include "facework/FaceAnalysis.h"
#include "facework/FaceGroups.h"
#include "facework/FaceSuggest.h"
#include "platform/FindFile.h"
#include "store/AlbumEntry.h"
#include "store/AlbumStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kObama = 11;
constexpr int kBiden = 12;

struct TestPhoto {
    const char16_t* file;
    int serial;
    QVector<Int16> persons;
};

class FaceAlbum : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.F_MDBOpen(m_album.file(u"zel.qmd"_s)));
        // Ages on the photos' date: 50 and 69.
        for (const auto& [id, name, year, month, day] :
             {std::tuple{kObama, u"オバマ"_s, 1961, 8, 4}, std::tuple{kBiden, u"バイデン"_s, 1942, 11, 20}}) {
            ASSERT_TRUE(m_db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s,
                                         u"?,?,?,?,?,?,?"_s, {id, name, year, month, day, 1, 0})
                            .One());
        }
        QString error;
        m_analyser = FaceAnalyser::Load(&error);
        ASSERT_TRUE(m_analyser) << error.toStdString();
    }

    void AddPhoto(const TestPhoto& photo)
    {
        const AlbumPhoto p = albumPhoto(photo.serial);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(p.path()).path()));
        ASSERT_TRUE(QFile::copy(kFaces + QString::fromUtf16(photo.file), p.path())) << p.path().toStdString();
        PhotoValues values{p.yy, p.mm, p.dd, kWhat, u" "_s, photo.persons, 0};
        ASSERT_TRUE(F_InsertPhoto(m_db, values, p.serial, u"0"_s, p.type));
    }

    std::vector<FaceRow> Faces(int serial)
    {
        return F_PhotoFaces(m_db, albumPhoto(serial)).value_or(std::vector<FaceRow>{});
    }

    // Each face's first suggestion, 0 where there is none.
    std::vector<int> FirstSuggestions(int serial)
    {
        AlbumFaceMatcher matcher;
        matcher.Load(m_db);
        std::vector<int> first;
        for (const auto& suggestions : matcher.SuggestPhoto(Faces(serial), QDate(2012, 6, 15))) {
            first.push_back(suggestions.empty() ? 0 : suggestions.front().person);
        }
        return first;
    }

    std::vector<int> Persons(int serial)
    {
        std::vector<int> persons;
        for (const FaceRow& face : Faces(serial)) {
            persons.push_back(face.person);
        }
        return persons;
    }

    TestAlbum m_album;
    Zel_DBAccess m_db;
    std::unique_ptr<FaceAnalyser> m_analyser;
};

// The portraits, the persons on each left to right (0: nobody in the register).
const TestPhoto kPortraits[] = {
    {u"obama-1.jpg", 1, {}},   {u"obama-2.jpg", 2, {}},       {u"obama-3.jpg", 3, {}},
    {u"biden-1.jpg", 4, {}},   {u"biden-2.jpg", 5, {}},       {u"obama-biden-1.jpg", 6, {}},
    {u"collins-1.jpg", 7, {}}, {u"obama-biden-2.jpg", 8, {}},
};
const std::map<int, std::vector<int>> kWho = {
    {1, {kObama}}, {2, {kObama}},         {3, {kObama}}, {4, {kBiden}},
    {5, {kBiden}}, {6, {kObama, kBiden}}, {7, {0}},      {8, {kBiden, kObama, 0}},
};

// Named once by the user, each man is suggested first on every other photo of his, on the group
// photos too; the astronaut, who is not in the register, is suggested to nobody.
TEST_F(FaceAlbum, NamedOnceEachPersonIsSuggestedOnTheirOtherPhotos)
{
    for (const TestPhoto& photo : kPortraits) {
        AddPhoto(photo);
    }
    int reported = 0;
    EXPECT_EQ(S_AnalyseFaces(m_db, *m_analyser,
                             [&](int done, int total) {
                                 EXPECT_EQ(total, 8);
                                 reported = done;
                                 return true;
                             }),
              8);
    EXPECT_EQ(reported, 8);
    for (const auto& [serial, who] : kWho) {
        ASSERT_EQ(Faces(serial).size(), who.size()) << "photo " << serial;
        EXPECT_EQ(Persons(serial), std::vector<int>(who.size(), 0)) << "nothing entered, nothing learned";
    }
    ASSERT_TRUE(F_SetFacePerson(m_db, Faces(1).front().id, kObama, FaceHow::ByUser));
    ASSERT_TRUE(F_SetFacePerson(m_db, Faces(4).front().id, kBiden, FaceHow::ByUser));
    for (const auto& [serial, who] : kWho) {
        if (serial != 1 && serial != 4) {
            EXPECT_EQ(FirstSuggestions(serial), who) << "photo " << serial;
        }
    }
    // A second run finds nothing left to analyse.
    EXPECT_EQ(S_AnalyseFaces(m_db, *m_analyser), 0);
}

// What the family entered names the faces: one person and one face at once, the group photos where
// the faces named so far leave no doubt. The user's own naming and a passer-by stay as they are, and a
// person taken off a photo takes the learned name with them.
TEST_F(FaceAlbum, LearnsFromEnteredPersonsAndNeverOverridesTheUser)
{
    const TestPhoto photos[] = {
        {u"obama-1.jpg", 1, {kObama}},
        {u"biden-1.jpg", 4, {kBiden}},
        {u"obama-biden-1.jpg", 6, {kBiden, kObama}},
        {u"obama-2.jpg", 2, {kBiden}},
        {u"collins-1.jpg", 7, {}},
    };
    for (const TestPhoto& photo : photos) {
        AddPhoto(photo);
    }
    ASSERT_EQ(S_AnalyseFaces(m_db, *m_analyser), 5) << m_db.LastError().toStdString();
    EXPECT_EQ(Persons(1), std::vector<int>{kObama});
    EXPECT_EQ(Persons(4), std::vector<int>{kBiden});
    EXPECT_EQ(Persons(6), (std::vector<int>{kObama, kBiden})) << "entered in the other order";
    EXPECT_EQ(Faces(6).front().how, FaceHow::Learned);
    // Photo 2 was entered wrongly: one face, one person, so learned as entered; the user corrects it.
    ASSERT_EQ(Persons(2), std::vector<int>{kBiden});
    ASSERT_TRUE(F_SetFacePerson(m_db, Faces(2).front().id, kObama, FaceHow::ByUser));
    ASSERT_TRUE(F_SetFacePerson(m_db, Faces(7).front().id, 0, FaceHow::Nobody));
    // The entered persons of photo 7 now name a person the face was marked as not to be named for.
    ASSERT_TRUE(
        m_db.F_MDBUpdate(u"管理DB"_s, u"ka_nameid = ?"_s, u"ka_syaid = ?"_s, {F_PersonCode({kBiden}), 7})
            .One());
    EXPECT_GE(S_LearnFaces(m_db), 0);
    EXPECT_EQ(Persons(2), std::vector<int>{kObama});
    EXPECT_EQ(Faces(2).front().how, FaceHow::ByUser);
    EXPECT_EQ(Faces(7).front().how, FaceHow::Nobody);
    EXPECT_EQ(Persons(7), std::vector<int>{0});
    EXPECT_EQ(FirstSuggestions(7), std::vector<int>{0});

    ASSERT_TRUE(
        m_db.F_MDBUpdate(u"管理DB"_s, u"ka_nameid = ?"_s, u"ka_syaid = ?"_s, {F_PersonCode({}), 4}).One());
    EXPECT_GE(S_LearnFaces(m_db), 1);
    EXPECT_EQ(Persons(4), std::vector<int>{0});
    EXPECT_EQ(Faces(4).front().how, FaceHow::Unnamed);
}

// A photo that cannot be decoded, or whose file is missing, is stored as analysed without faces and
// not tried again; faces whose photo is gone go; a photo removed during its analysis stores nothing.
TEST_F(FaceAlbum, UndecodableAndVanishedPhotos)
{
    AddPhoto({u"obama-1.jpg", 1, {}});
    AddPhoto({u"biden-1.jpg", 2, {}});
    AddPhoto({u"collins-1.jpg", 3, {}});
    WriteFile(albumPhoto(1).path(), QByteArray(1500, 'x'));
    ASSERT_TRUE(QFile::remove(albumPhoto(2).path()));
    ASSERT_EQ(S_AnalyseFaces(m_db, *m_analyser), 3) << m_db.LastError().toStdString();
    for (int serial : {1, 2}) {
        ASSERT_TRUE(F_PhotoFaces(m_db, albumPhoto(serial)).has_value()) << serial;
        EXPECT_TRUE(Faces(serial).empty());
    }
    EXPECT_EQ(Faces(3).size(), 1U);
    EXPECT_EQ(S_AnalyseFaces(m_db, *m_analyser), 0);

    m_album.sabotage(u"DELETE FROM \"管理DB\" WHERE ka_syaid = 3"_s);
    EXPECT_EQ(S_AnalyseFaces(m_db, *m_analyser), 0);
    EXPECT_FALSE(F_PhotoFaces(m_db, albumPhoto(3)).has_value());
    EXPECT_EQ(F_StorePhotoFaces(m_db, albumPhoto(3), {}), FacesStored::PhotoGone);
    EXPECT_FALSE(F_PhotoFaces(m_db, albumPhoto(3)).has_value());
    EXPECT_EQ(F_StorePhotoFaces(m_db, albumPhoto(1), {}), FacesStored::AlreadyAnalysed);
}

// The unnamed faces of the portraits fall into one group per person, the largest first: the
// astronaut and the stranger of the group photo stay alone, and a named face or a passer-by is not
// among them.
TEST_F(FaceAlbum, GroupsTheUnnamedFacesByPerson)
{
    for (const TestPhoto& photo : kPortraits) {
        AddPhoto(photo);
    }
    ASSERT_EQ(S_AnalyseFaces(m_db, *m_analyser), 8);
    // Who each face is: the persons of kWho, the unknown ones by their photo.
    std::map<int, int> who;
    for (const auto& [serial, persons] : kWho) {
        const std::vector<FaceRow> faces = Faces(serial);
        for (size_t k = 0; k < faces.size(); ++k) {
            who[faces[k].id] = persons[k] != 0 ? persons[k] : -serial;
        }
    }
    ASSERT_TRUE(F_SetFacePerson(m_db, Faces(1).front().id, kObama, FaceHow::ByUser));
    ASSERT_TRUE(F_SetFacePerson(m_db, Faces(7).front().id, 0, FaceHow::Nobody));
    std::vector<UnnamedFace> faces;
    ASSERT_TRUE(F_UnnamedFaces(m_db, faces)) << m_db.LastError().toStdString();
    ASSERT_EQ(faces.size(), 9U);
    EXPECT_EQ(faces.front().photo.dd, 15) << "the day from the photo's record";
    std::vector<FaceDescriptor> descriptors;
    for (const UnnamedFace& f : faces) {
        descriptors.push_back(f.descriptor);
    }
    const auto groups = F_GroupFaces(descriptors);
    std::vector<std::pair<size_t, int>> shape;
    for (const auto& group : groups) {
        std::set<int> persons;
        for (int i : group) {
            persons.insert(who.at(faces[size_t(i)].id));
        }
        EXPECT_EQ(persons.size(), 1U) << "one person to a group";
        shape.emplace_back(group.size(), *persons.begin());
    }
    EXPECT_TRUE(
        std::is_sorted(shape.begin(), shape.end(), [](auto& x, auto& y) { return x.first > y.first; }));
    // Equal groups come in the order of their first face, which the analysis order decides.
    std::sort(shape.begin(), shape.end(), [](auto& x, auto& y) {
        return std::pair(-int(x.first), x.second) < std::pair(-int(y.first), y.second);
    });
    EXPECT_EQ(shape, (std::vector<std::pair<size_t, int>>{{4, kObama}, {4, kBiden}, {1, -8}}))
        << "photo 1's face is named, the astronaut a passer-by";
}

// Single link across the blocks the pairs are compared in: 50 tight clusters of 60 faces, spread
// over the whole list, come out as 50 groups of 60; two faces just within the limit join, and a
// third within the limit of the second only joins them too.
TEST(FaceGroups, SingleLinkOverBlocks)
{
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.002f);
    std::vector<FaceDescriptor> faces(3000);
    for (size_t i = 0; i < faces.size(); ++i) {
        for (float& v : faces[i]) {
            v = noise(random);
        }
        faces[i][i % 50] += 1.0f;
    }
    const auto groups = F_GroupFaces(faces);
    ASSERT_EQ(groups.size(), 50U);
    for (const auto& group : groups) {
        ASSERT_EQ(group.size(), 60U);
        for (int i : group) {
            EXPECT_EQ(i % 50, group.front() % 50);
        }
    }

    std::vector<FaceDescriptor> chain(4, FaceDescriptor{});
    chain[1][0] = 0.44f;
    chain[2][0] = 0.88f;
    chain[3][0] = 1.34f;
    const auto linked = F_GroupFaces(chain);
    ASSERT_EQ(linked.size(), 2U);
    EXPECT_EQ(linked[0].size(), 3U);
    EXPECT_EQ(linked[1], std::vector<int>{3});
}

// The analysis that the kill test ends: run as a child process of the test, never by itself. It writes
// one '#' to stderr after each photo.
TEST(FaceKillChild, DISABLED_Analyse)
{
    ASSERT_TRUE(QDir::setCurrent(qEnvironmentVariable("TOMORIE_FACE_ALBUM")));
    Zel_DBAccess db;
    ASSERT_TRUE(db.F_MDBOpen(u"zel.qmd"_s));
    QString error;
    const std::unique_ptr<FaceAnalyser> analyser = FaceAnalyser::Load(&error);
    ASSERT_TRUE(analyser);
    S_AnalyseFaces(db, *analyser, [](int, int) {
        (void)::write(2, "#", 1);
        return true;
    });
}

// Killed at varied moments, ten times over, while photos are removed as it runs: the analysis goes on
// where it stopped, no face is stored twice and none is kept of a removed photo.
TEST_F(FaceAlbum, AKilledAnalysisResumesWithoutDoubles)
{
    constexpr int kPhotos = 24;
    for (int serial = 1; serial <= kPhotos; ++serial) {
        AddPhoto({kPortraits[(serial - 1) % 8].file, serial, {}});
    }
    QSet<int> removed;
    auto check = [&](const std::string& label) {
        Zel_Recordset rec;
        ASSERT_TRUE(m_db.F_MDBSelect(rec, u"kao_syaid,kao_x,kao_y,kao_w"_s, u"顔DB"_s, QString(), QString()));
        QSet<QString> seen;
        for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
            std::int32_t serial = 0;
            std::int32_t x = 0;
            std::int32_t y = 0;
            std::int32_t w = 0;
            rec.Get(u"kao_syaid", serial);
            rec.Get(u"kao_x", x);
            rec.Get(u"kao_y", y);
            rec.Get(u"kao_w", w);
            const QString face = u"%1:%2,%3,%4"_s.arg(serial).arg(x).arg(y).arg(w);
            EXPECT_FALSE(seen.contains(face)) << label << ": stored twice: " << face.toStdString();
            seen.insert(face);
            EXPECT_FALSE(removed.contains(serial)) << label << ": a face of removed photo " << serial;
        }
    };
    for (int round = 0; round < 10; ++round) {
        std::vector<int> waiting;
        for (int serial = kPhotos; serial >= 1; --serial) {
            if (!removed.contains(serial) && !F_PhotoFaces(m_db, albumPhoto(serial))) {
                waiting.push_back(serial);
            }
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TOMORIE_FACE_ALBUM"_s, m_album.path());
        child.setProcessEnvironment(env);
        child.setReadChannel(QProcess::StandardError);
        child.start(
            QCoreApplication::applicationFilePath(),
            {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=FaceKillChild.DISABLED_Analyse"_s});
        ASSERT_TRUE(child.waitForStarted());
        // Killed before its first photo is done, after some, or during the photo after those.
        const int after = round % 3;
        int seen = 0;
        while (seen < after && child.state() == QProcess::Running) {
            if (child.bytesAvailable() == 0 && !child.waitForReadyRead(30000)) {
                break;
            }
            seen += int(child.readAll().count('#'));
        }
        // The photo under analysis removed as the editing save removes one: the record and its faces in
        // one transaction. The analysis takes the newest photos first.
        if (seen < int(waiting.size())) {
            const int gone = waiting[size_t(seen)];
            removed.insert(gone);
            Zel_Transaction transaction(m_db);
            ASSERT_TRUE(m_db.F_MDBDelete(u"管理DB"_s, u"ka_syaid = ?"_s, {gone}).One());
            ASSERT_TRUE(F_DropFaces(m_db, albumPhoto(gone)));
            ASSERT_TRUE(transaction.Commit());
        }
        ::usleep(useconds_t(1000 * (200 + (round * 137) % 900)));
        child.kill();
        child.waitForFinished(30000);
        ASSERT_EQ(child.state(), QProcess::NotRunning);
        check("round " + std::to_string(round) + " killed after " + std::to_string(seen) + " photos");
    }
    S_AnalyseFaces(m_db, *m_analyser);
    check("after a whole run");
    for (int serial = 1; serial <= kPhotos; ++serial) {
        if (!removed.contains(serial)) {
            EXPECT_EQ(Faces(serial).size(), kWho.at((serial - 1) % 8 + 1).size()) << serial;
        }
    }
}

} // namespace
