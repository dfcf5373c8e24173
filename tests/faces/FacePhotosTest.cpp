// The test portraits through the whole chain: decoded by the album's picture pipeline, every face
// found and described, each known person suggested first on the photos where the others name them,
// and a face of nobody in the register left without a suggestion. Then the tomorie-faces tool on a
// photo stored sideways.
#include "faces/FaceDescriptor.h"
#include "faces/FaceFinder.h"
#include "faces/FaceMatch.h"
#include "platform/PictureLoader.h"

#include "SmallFacesPhoto.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QString kPhotos = QStringLiteral(TOMORIE_SOURCE_DIR "/tests/data/faces/");

constexpr int kObama = 1;
constexpr int kBiden = 2;
constexpr int kCollins = 3; // not in the register
constexpr int kStranger = 4;

// Who each photo shows, left to right (the README of the photos says so).
const std::map<QString, std::vector<int>> kWho{
    {u"obama-1.jpg"_s, {kObama}},
    {u"obama-2.jpg"_s, {kObama}},
    {u"obama-3.jpg"_s, {kObama}},
    {u"biden-1.jpg"_s, {kBiden}},
    {u"biden-2.jpg"_s, {kBiden}},
    {u"obama-biden-1.jpg"_s, {kObama, kBiden}},
    // The third is the part of a person at the right edge.
    {u"obama-biden-2.jpg"_s, {kBiden, kObama, kStranger}},
    {u"collins-1.jpg"_s, {kCollins}},
};

struct Photo {
    QSize size;
    std::vector<FoundFace> faces;
    std::vector<FaceDescriptor> descriptors;
};

std::vector<FoundFace> findIn(FaceFinder& finder, const QImage& decoded)
{
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB888);
    return finder.Find({rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), rgb.size()});
}

class FacePhotos : public ::testing::Test {
protected:
    // Loading the two models takes seconds: once for the program.
    static void SetUpTestSuite()
    {
        QString error;
        s_finder = FaceFinder::Load(FaceFinder::DefaultLandmarksPath(), &error).release();
        ASSERT_NE(s_finder, nullptr) << error.toStdString();
        const auto describer = FaceDescriber::Load(QStringLiteral(TOMORIE_FACE_MODEL_BUILT), &error);
        ASSERT_NE(describer, nullptr) << error.toStdString();
        s_photos = new std::map<QString, Photo>;
        for (const auto& [name, who] : kWho) {
            const QImage decoded = Zel_DecodePicture(kPhotos + name);
            ASSERT_FALSE(decoded.isNull()) << name.toStdString();
            Photo& photo = (*s_photos)[name];
            photo.size = decoded.size();
            photo.faces = findIn(*s_finder, decoded);
            std::vector<FaceChip> chips;
            for (const FoundFace& face : photo.faces) {
                chips.push_back(face.chip);
            }
            photo.descriptors = describer->Describe(chips);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_finder;
        delete s_photos;
    }
    static FaceFinder* s_finder;
    static std::map<QString, Photo>* s_photos;
};

FaceFinder* FacePhotos::s_finder = nullptr;
std::map<QString, Photo>* FacePhotos::s_photos = nullptr;

TEST_F(FacePhotos, EveryFaceIsFoundAndAligned)
{
    for (const auto& [name, who] : kWho) {
        const Photo& photo = s_photos->at(name);
        ASSERT_EQ(photo.faces.size(), who.size()) << name.toStdString();
        for (const FoundFace& face : photo.faces) {
            EXPECT_TRUE(QRect(QPoint(0, 0), photo.size).contains(face.box)) << name.toStdString();
            EXPECT_GT(face.box.width(), 60) << name.toStdString();
            // Eyes level, the left one left, inside the box's upper half.
            EXPECT_LT(face.leftEye.x(), face.rightEye.x());
            EXPECT_LT(std::abs(face.leftEye.y() - face.rightEye.y()), face.box.height() / 8.0);
            for (const QPointF& eye : {face.leftEye, face.rightEye}) {
                EXPECT_TRUE(QRectF(face.box).contains(eye)) << name.toStdString();
                EXPECT_LT(eye.y(), face.box.center().y()) << name.toStdString();
            }
            EXPECT_EQ(face.chip.nr(), 150);
            EXPECT_EQ(face.chip.nc(), 150);
        }
    }
}

// Each photo in turn is the new one; the others' faces are named for the two registered persons.
TEST_F(FacePhotos, EachPersonIsSuggestedFirstOnTheirOtherPhotos)
{
    const std::vector<FacePerson> register_{{kObama, QDate(1961, 8, 4)}, {kBiden, QDate(1942, 11, 20)}};
    for (const auto& [name, who] : kWho) {
        std::vector<NamedFace> named;
        for (const auto& [other, otherWho] : kWho) {
            const Photo& photo = s_photos->at(other);
            for (size_t i = 0; other != name && i < photo.descriptors.size(); ++i) {
                if (otherWho[i] == kObama || otherWho[i] == kBiden) {
                    named.push_back({otherWho[i], photo.descriptors[i], QDate()});
                }
            }
        }
        const FaceMatcher matcher(register_, named);
        const Photo& photo = s_photos->at(name);
        std::vector<PhotoFace> faces;
        for (const FaceDescriptor& d : photo.descriptors) {
            faces.push_back({d, 0});
        }
        const auto ranked = matcher.RankPhoto(faces, QDate(2015, 1, 1));
        ASSERT_EQ(ranked.size(), who.size());
        for (size_t i = 0; i < who.size(); ++i) {
            if (who[i] == kObama || who[i] == kBiden) {
                ASSERT_FALSE(ranked[i].empty()) << name.toStdString() << " face " << i;
                EXPECT_EQ(ranked[i].front().person, who[i]) << name.toStdString() << " face " << i;
            } else {
                EXPECT_TRUE(ranked[i].empty())
                    << name.toStdString() << " face " << i << " is nobody registered";
            }
        }
    }
}

// A group photo of 12 megapixels with faces 40 pixels wide, as far back in a crowd: every one found.
TEST_F(FacePhotos, FacesFortyPixelsWideInATwelveMegapixelPhotoAreFound)
{
    std::vector<QRect> expected;
    const QImage group = smallFacesPhoto(
        kPhotos, [](const QString& name) { return s_photos->at(name).faces.front().box; }, &expected);
    const std::vector<FoundFace> found = findIn(*s_finder, group);
    for (const QRect& want : expected) {
        const bool seen = std::any_of(found.begin(), found.end(), [&want](const FoundFace& f) {
            const QRect overlap = f.box.intersected(want);
            return overlap.width() * overlap.height() > 40 * 40 / 2;
        });
        EXPECT_TRUE(seen) << "the face at " << want.x() << "," << want.y();
    }
    EXPECT_EQ(found.size(), expected.size());
}

// The tool decodes as the album does: a photo stored sideways with its EXIF orientation gives its
// boxes and eyes in the upright photo, as the same photo stored upright does.
TEST_F(FacePhotos, ToolGivesTheUprightPhotosFacesAndChips)
{
    QTemporaryDir folder;
    const QImage upright = Zel_DecodePicture(kPhotos + u"obama-biden-1.jpg"_s);
    const QString sideways = folder.filePath(u"sideways.jpg"_s);
    // Orientation 6: the viewer turns the stored picture a quarter clockwise.
    ASSERT_TRUE(upright.transformed(QTransform().rotate(-90)).save(sideways, "JPG", 95));
    QProcess exiftool;
    exiftool.start(u"exiftool"_s, {u"-q"_s, u"-overwrite_original"_s, u"-Orientation#=6"_s, sideways});
    ASSERT_TRUE(exiftool.waitForFinished(60000));
    ASSERT_EQ(exiftool.exitCode(), 0) << exiftool.readAllStandardError().toStdString();

    QProcess tool;
    tool.start(QStringLiteral(TOMORIE_FACES_TOOL), {u"--chips"_s, folder.filePath(u"chips"_s), sideways});
    ASSERT_TRUE(tool.waitForFinished(300000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QList<QByteArray> lines = tool.readAllStandardOutput().trimmed().split('\n');

    const Photo& expected = s_photos->at(u"obama-biden-1.jpg"_s);
    ASSERT_EQ(lines.size(), qsizetype(expected.faces.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject line = QJsonDocument::fromJson(lines[i]).object();
        EXPECT_EQ(line[u"width"_s].toInt(), upright.width());
        EXPECT_EQ(line[u"height"_s].toInt(), upright.height());
        EXPECT_EQ(line[u"face"_s].toInt(), i);
        const QJsonArray box = line[u"box"_s].toArray();
        const QRect want = expected.faces[size_t(i)].box;
        ASSERT_EQ(box.size(), 4);
        // Re-encoding the turned photo moves the detector by a few pixels at most.
        EXPECT_NEAR(box[0].toInt(), want.x(), 8);
        EXPECT_NEAR(box[1].toInt(), want.y(), 8);
        EXPECT_NEAR(box[2].toInt(), want.width(), 8);
        const QJsonArray leftEye = line[u"eyes"_s].toArray()[0].toArray();
        EXPECT_NEAR(leftEye[0].toDouble(), expected.faces[size_t(i)].leftEye.x(), 4);
        EXPECT_NEAR(leftEye[1].toDouble(), expected.faces[size_t(i)].leftEye.y(), 4);
        EXPECT_EQ(line[u"descriptor"_s].toArray().size(), 128);
        const QImage chip(folder.filePath(u"chips/sideways-%1.png"_s.arg(i)));
        EXPECT_EQ(chip.size(), QSize(150, 150));
    }

    // A file that is no photo: a line saying so, and a failing exit.
    QFile junk(folder.filePath(u"junk.jpg"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    tool.start(QStringLiteral(TOMORIE_FACES_TOOL), {junk.fileName()});
    ASSERT_TRUE(tool.waitForFinished(300000));
    EXPECT_EQ(tool.exitCode(), 1);
    const QJsonObject line = QJsonDocument::fromJson(tool.readAllStandardOutput().trimmed()).object();
    EXPECT_EQ(line[u"photo"_s].toString(), junk.fileName());
    EXPECT_TRUE(line.contains(u"error"_s));
}

} // namespace
