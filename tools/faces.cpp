// tomorie-faces [--chips FOLDER] PHOTO...: the faces of each photo as JSON lines, found and described
// by the album's own code, so a missed face can be reported with what the album saw.
//
// One line per face: {"photo", "width", "height", "face", "box": [x, y, w, h], "eyes": [[x, y], [x, y]],
// "score", "descriptor": [128 numbers]}, in the upright photo's pixels, eyes in the picture's left then
// right. A photo without faces gives one line with "faces": 0, one that cannot be read a line with
// "error". With --chips, each face's aligned 150x150 chip is written as FOLDER/<photo name>-<face>.png.
#include "faces/FaceDescriptor.h"
#include "faces/FaceFinder.h"
#include "platform/PictureLoader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QJsonArray point(const QPointF& p)
{
    return {p.x(), p.y()};
}

QImage chipImage(const FaceChip& chip)
{
    QImage image(int(chip.nc()), int(chip.nr()), QImage::Format_RGB888);
    for (long y = 0; y < chip.nr(); ++y) {
        uchar* line = image.scanLine(int(y));
        for (long x = 0; x < chip.nc(); ++x) {
            const dlib::rgb_pixel& p = chip(y, x);
            line[3 * x] = p.red;
            line[3 * x + 1] = p.green;
            line[3 * x + 2] = p.blue;
        }
    }
    return image;
}

void printLine(QTextStream& out, const QJsonObject& line)
{
    out << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) << '\n';
    out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"写真の顔を探し、JSON の行で書き出します。"_s);
    parser.addHelpOption();
    const QCommandLineOption chipsOption(u"chips"_s, u"顔ごとの 150x150 の画像を書き出すフォルダ"_s,
                                         u"FOLDER"_s);
    parser.addOption(chipsOption);
    parser.addPositionalArgument(u"PHOTO"_s, u"写真のファイル"_s, u"PHOTO..."_s);
    parser.process(app);
    const QStringList photos = parser.positionalArguments();
    if (photos.isEmpty()) {
        err << u"使い方: tomorie-faces [--chips フォルダ] 写真..."_s << Qt::endl;
        return 2;
    }
    const QString chips = parser.value(chipsOption);
    if (!chips.isEmpty() && !QDir().mkpath(chips)) {
        err << u"フォルダ %1 を作成できません。"_s.arg(chips) << Qt::endl;
        return 2;
    }

    QString error;
    const std::unique_ptr<FaceFinder> finder = FaceFinder::Load(FaceFinder::DefaultLandmarksPath(), &error);
    const std::unique_ptr<FaceDescriber> describer =
        finder ? FaceDescriber::Load(FaceDescriber::DefaultModelPath(), &error) : nullptr;
    if (!finder || !describer) {
        err << error << Qt::endl;
        return 2;
    }

    int failed = 0;
    for (const QString& photo : photos) {
        const QSize natural = Zel_PictureSize(photo);
        QImage image =
            natural.isEmpty() ? QImage() : Zel_DecodePicture(photo, FaceFinder::DecodeSize(natural));
        if (image.isNull()) {
            printLine(out, {{u"photo"_s, photo}, {u"error"_s, u"the photo cannot be decoded"_s}});
            ++failed;
            continue;
        }
        image = std::move(image).convertToFormat(QImage::Format_RGB888);
        const RgbPicture picture{image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                                 natural};
        const std::vector<FoundFace> faces = finder->Find(picture);
        QJsonObject line{{u"photo"_s, photo}, {u"width"_s, natural.width()}, {u"height"_s, natural.height()}};
        if (faces.empty()) {
            line[u"faces"_s] = 0;
            printLine(out, line);
            continue;
        }
        std::vector<FaceChip> faceChips;
        for (const FoundFace& face : faces) {
            faceChips.push_back(face.chip);
        }
        const std::vector<FaceDescriptor> descriptors = describer->Describe(faceChips);
        for (size_t i = 0; i < faces.size(); ++i) {
            const FoundFace& face = faces[i];
            QJsonArray descriptor;
            for (const float value : descriptors[i]) {
                descriptor.append(double(value));
            }
            line[u"face"_s] = int(i);
            line[u"box"_s] = QJsonArray{face.box.x(), face.box.y(), face.box.width(), face.box.height()};
            line[u"eyes"_s] = QJsonArray{point(face.leftEye), point(face.rightEye)};
            line[u"score"_s] = face.score;
            line[u"descriptor"_s] = descriptor;
            printLine(out, line);
            if (!chips.isEmpty()) {
                const QString name = u"%1-%2.png"_s.arg(QFileInfo(photo).completeBaseName()).arg(i);
                if (!chipImage(face.chip).save(QDir(chips).filePath(name))) {
                    err << u"%1 を書き込めません。"_s.arg(QDir(chips).filePath(name)) << Qt::endl;
                    ++failed;
                }
            }
        }
    }
    return failed == 0 ? 0 : 1;
}
