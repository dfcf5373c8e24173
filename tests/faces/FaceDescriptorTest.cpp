// The converted network against the package's own JavaScript network: the chips in tests/data/faces/chips
// were described by tools/facemodel/face-api-descriptors.mjs (face-api on tfjs' WebAssembly back end), and
// the C++ descriptors must point the same way (cosine >= 0.99) for every chip. Then the descriptors do
// their job: two chips of one person lie nearer than 0.6, two persons further apart.
#include "faces/FaceDescriptor.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <dlib/image_io.h>
#include <dlib/image_transforms.h>
#include <map>

#include <gtest/gtest.h>

namespace {

// Root of the test data, built at compile time from the source-directory macro; the reference JSON
// and the chips directory both live under it.
const QString kFaceData = QStringLiteral(TOMORIE_SOURCE_DIR "/tests/data/faces");

// Who is on each chip; a photo of two persons gives its faces left to right.
const std::map<QString, QString> kWho{
    {QStringLiteral("biden-1-1.png"), QStringLiteral("biden")},
    {QStringLiteral("biden-2-1.png"), QStringLiteral("biden")},
    {QStringLiteral("collins-1-1.png"), QStringLiteral("collins")},
    {QStringLiteral("obama-1-1.png"), QStringLiteral("obama")},
    {QStringLiteral("obama-2-1.png"), QStringLiteral("obama")},
    {QStringLiteral("obama-3-1.png"), QStringLiteral("obama")},
    {QStringLiteral("obama-biden-1-1.png"), QStringLiteral("obama")},
    {QStringLiteral("obama-biden-1-2.png"), QStringLiteral("biden")},
    {QStringLiteral("obama-biden-2-1.png"), QStringLiteral("biden")},
    {QStringLiteral("obama-biden-2-2.png"), QStringLiteral("obama")},
};

// Cosine of the angle between two descriptors, summed in double so rounding over the 128 terms
// does not blur the 0.99 bound; an all-zero descriptor gives 0/0, a NaN that fails every
// comparison below.
double Cosine(const FaceDescriptor& a, const FaceDescriptor& b)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

// Three parallel vectors: entry i of each belongs to the same chip.
struct Chips {
    std::vector<QString> names;
    std::vector<FaceChip> chips;
    std::vector<FaceDescriptor> reference;
};

// Entries come in QJsonObject's key order, which is sorted, so the chips are alphabetical by file
// name. EXPECT rather than ASSERT because ASSERT needs a void function; a file that fails to open
// yields an empty object and no chips, which the callers' size checks then catch. A descriptor of
// the wrong length is reported but still kept: missing values stay zero and extra ones are cut off
// at 128.
Chips LoadChips()
{
    Chips c;
    QFile file(kFaceData + QStringLiteral("/face-api-descriptors.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject chips = QJsonDocument::fromJson(file.readAll()).object()[u"chips"].toObject();
    for (auto it = chips.begin(); it != chips.end(); ++it) {
        const QJsonArray values = it.value().toArray();
        EXPECT_EQ(values.size(), 128) << it.key().toStdString();
        FaceDescriptor d{};
        for (qsizetype i = 0; i < values.size() && i < 128; ++i)
            d[size_t(i)] = float(values[i].toDouble());
        FaceChip chip;
        dlib::load_png(chip, QString(kFaceData + QStringLiteral("/chips/") + it.key()).toStdString());
        c.names.push_back(it.key());
        c.chips.push_back(std::move(chip));
        c.reference.push_back(d);
    }
    return c;
}

class FaceDescriptorTest : public ::testing::Test {
protected:
    // The model is loaded once for the whole suite; if loading fails, describer stays null, so
    // every test checks it again before using it.
    static void SetUpTestSuite()
    {
        QString error;
        // release() hands the loader's ownership to the static raw pointer, which
        // TearDownTestSuite deletes.
        describer = FaceDescriber::Load(FaceDescriber::DefaultModelPath(), &error).release();
        ASSERT_NE(describer, nullptr) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete describer;
        describer = nullptr;
    }
    static FaceDescriber* describer;
};
FaceDescriber* FaceDescriptorTest::describer = nullptr;

TEST_F(FaceDescriptorTest, AgreesWithThePackagesOwnNetworkOnEveryChip)
{
    ASSERT_NE(describer, nullptr);
    const Chips c = LoadChips();
    // Only the count is compared: a chip on disk missing from kWho would make kWho.at throw in the
    // pairwise test.
    ASSERT_EQ(c.names.size(), kWho.size());
    const std::vector<FaceDescriptor> ours = describer->Describe(c.chips);
    ASSERT_EQ(ours.size(), c.chips.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        const double cosine = Cosine(ours[i], c.reference[i]);
        // The cosine bound tolerates a small turn of direction; this bound also catches a change
        // of length.
        const float distance = FaceDistance(ours[i], c.reference[i]);
        std::printf("  %-22s cosine %.9f  distance %.2e\n", qPrintable(c.names[i]), cosine, double(distance));
        EXPECT_GE(cosine, 0.99) << c.names[i].toStdString();
        // Far tighter than the cosine: what is left is float rounding in two BLAS orders, while a slip in
        // the input's scale or one layer's padding moves a descriptor much further.
        EXPECT_LT(distance, 0.01f) << c.names[i].toStdString();
    }
    // One chip alone gives what it gave in the batch.
    const std::vector<FaceDescriptor> single = describer->Describe({c.chips[0]});
    ASSERT_EQ(single.size(), 1u);
    // A batch of one must reproduce the batch result, so no chip's descriptor may depend on the
    // others described with it.
    EXPECT_LT(FaceDistance(single[0], ours[0]), 1e-4f);
}

TEST_F(FaceDescriptorTest, OnePersonNearerThanTwoPersons)
{
    ASSERT_NE(describer, nullptr);
    const Chips c = LoadChips();
    const std::vector<FaceDescriptor> ours = describer->Describe(c.chips);
    ASSERT_EQ(ours.size(), c.chips.size());
    // Start values chosen so the first pair of each kind replaces them; they are only printed,
    // never asserted.
    float farthestSame = 0, nearestOther = 10;
    for (size_t i = 0; i < ours.size(); ++i)
        for (size_t j = i + 1; j < ours.size(); ++j) {
            const float d = FaceDistance(ours[i], ours[j]);
            // Every pair is compared once, since j starts after i; kWho.at throws
            // std::out_of_range for a name not in the table.
            const bool same = kWho.at(c.names[i]) == kWho.at(c.names[j]);
            std::printf("  %-22s %-22s %s %.3f\n", qPrintable(c.names[i]), qPrintable(c.names[j]),
                        same ? "same " : "other", double(d));
            if (same) {
                EXPECT_LT(d, 0.6f) << c.names[i].toStdString() << " / " << c.names[j].toStdString();
                farthestSame = std::max(farthestSame, d);
            } else {
                EXPECT_GT(d, 0.6f) << c.names[i].toStdString() << " / " << c.names[j].toStdString();
                nearestOther = std::min(nearestOther, d);
            }
        }
    std::printf("  farthest pair of one person %.3f, nearest pair of two persons %.3f\n",
                double(farthestSame), double(nearestOther));
}

TEST_F(FaceDescriptorTest, ChipOfAnotherSizeIsScaledAndNoChipsGiveNothing)
{
    ASSERT_NE(describer, nullptr);
    const Chips c = LoadChips();
    // The same face at 300 by 300: Describe must bring it to the network's input size itself, so
    // both descriptors point the same way.
    FaceChip larger(300, 300);
    dlib::resize_image(c.chips[0], larger);
    const std::vector<FaceDescriptor> out = describer->Describe({larger, c.chips[0]});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_GT(Cosine(out[0], out[1]), 0.99);
    // No chips in gives no descriptors out, rather than an error.
    EXPECT_TRUE(describer->Describe({}).empty());
}

TEST(FaceDescriberLoad, RefusesWhatIsNotTheModel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile model(FaceDescriber::DefaultModelPath());
    ASSERT_TRUE(model.open(QIODevice::ReadOnly)) << FaceDescriber::DefaultModelPath().toStdString();
    const QByteArray bytes = model.readAll();

    struct Case {
        const char* name;
        QByteArray content; // empty: the file is not there
    };
    QFile png(kFaceData + QStringLiteral("/chips/obama-1-1.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // Each case must be refused, with its own path in the message: a missing file, a valid file of
    // another format, a model truncated to half its length, and a complete model followed by
    // trailing bytes.
    const Case cases[] = {
        {"missing", {}},
        {"a picture", png.readAll()},
        {"cut short", bytes.left(bytes.size() / 2)},
        {"with more after it", bytes + QByteArray("extra")},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        // An empty content writes nothing, so the path does not exist; written files disappear
        // with the temporary directory.
        if (!c.content.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The QFile closes when it leaves scope, so the bytes are on disk before Load opens
            // the path.
            f.write(c.content);
        }
        QString error;
        EXPECT_EQ(FaceDescriber::Load(path, &error), nullptr) << c.name;
        EXPECT_TRUE(error.contains(path)) << c.name << ": " << error.toStdString();
    }
}

} // namespace
