// The search built for AVX2 and FMA against the baseline build: on the test portraits and on a
// 12-megapixel photo of 40-pixel faces, the same faces in the same places. Vector arithmetic rounds
// differently, so boxes may move by a pixel or two, never appear or vanish.
#include "faces/FaceFinder.h"
#include "faces/FaceScanChoice.h"
#include "platform/PictureLoader.h"

#include "SmallFacesPhoto.h"

#include <QImage>
#include <QLineF>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPortraits = QStringLiteral(TOMORIE_SOURCE_DIR "/tests/data/faces/");

std::vector<FoundFace> findIn(FaceFinder& finder, const QImage& decoded, int threads = 1)
{
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB888);
    return finder.Find({rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), rgb.size()}, threads);
}

// A finder made with the choice forced to the baseline or left free; the variable is as it was after.
std::unique_ptr<FaceFinder> loadFinder(bool baseline)
{
    const QByteArray was = qgetenv("TOMORIE_FACE_SCAN");
    const bool wasSet = qEnvironmentVariableIsSet("TOMORIE_FACE_SCAN");
    if (baseline) {
        qputenv("TOMORIE_FACE_SCAN", "baseline");
    } else {
        qunsetenv("TOMORIE_FACE_SCAN");
    }
    QString error;
    std::unique_ptr<FaceFinder> finder = FaceFinder::Load(FaceFinder::DefaultLandmarksPath(), &error);
    if (wasSet) {
        qputenv("TOMORIE_FACE_SCAN", was);
    } else {
        qunsetenv("TOMORIE_FACE_SCAN");
    }
    EXPECT_NE(finder, nullptr) << error.toStdString();
    return finder;
}

void expectSameFaces(const std::vector<FoundFace>& baseline, const std::vector<FoundFace>& vector,
                     const std::string& picture)
{
    ASSERT_EQ(vector.size(), baseline.size()) << picture;
    for (size_t i = 0; i < baseline.size(); ++i) {
        const QRect& a = baseline[i].box;
        const QRect& b = vector[i].box;
        const std::string which = picture + " face " + std::to_string(i);
        EXPECT_LE(std::abs(a.left() - b.left()), 2) << which;
        EXPECT_LE(std::abs(a.top() - b.top()), 2) << which;
        EXPECT_LE(std::abs(a.right() - b.right()), 2) << which;
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 2) << which;
        EXPECT_LT(QLineF(baseline[i].leftEye, vector[i].leftEye).length(), 2.0) << which;
        EXPECT_LT(QLineF(baseline[i].rightEye, vector[i].rightEye).length(), 2.0) << which;
        EXPECT_NEAR(baseline[i].score, vector[i].score, 0.05) << which;
    }
}

class FaceScanVariants : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = FaceScanChoice::ModuleMissing();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << "The AVX2 face search cannot be compared here: " << missing.toStdString();
        }
        m_baseline = loadFinder(true);
        m_vector = loadFinder(false);
        ASSERT_TRUE(m_baseline && m_vector);
        ASSERT_EQ(m_baseline->ScanVariant(), u"baseline"_s);
        ASSERT_EQ(m_vector->ScanVariant(), u"avx2"_s);
    }
    std::unique_ptr<FaceFinder> m_baseline;
    std::unique_ptr<FaceFinder> m_vector;
};

TEST_F(FaceScanVariants, FindTheSameFacesOnThePortraits)
{
    for (const char16_t* name :
         {u"obama-1.jpg", u"obama-2.jpg", u"obama-3.jpg", u"biden-1.jpg", u"biden-2.jpg",
          u"obama-biden-1.jpg", u"obama-biden-2.jpg", u"collins-1.jpg"}) {
        const QImage decoded = Zel_DecodePicture(kPortraits + QString::fromUtf16(name));
        ASSERT_FALSE(decoded.isNull());
        const std::vector<FoundFace> baseline = findIn(*m_baseline, decoded);
        EXPECT_FALSE(baseline.empty());
        expectSameFaces(baseline, findIn(*m_vector, decoded), QString::fromUtf16(name).toStdString());
    }
}

// The large photo takes the other path: the whole picture from a coarser level, the near levels in
// the skin-coloured regions, shared between two threads.
TEST_F(FaceScanVariants, FindTheSameFortyPixelFacesInATwelveMegapixelPhoto)
{
    std::vector<QRect> placed;
    const QImage group = smallFacesPhoto(
        kPortraits,
        [this](const QString& name) {
            return findIn(*m_baseline, Zel_DecodePicture(kPortraits + name)).front().box;
        },
        &placed);
    const std::vector<FoundFace> baseline = findIn(*m_baseline, group);
    EXPECT_EQ(baseline.size(), placed.size());
    expectSameFaces(baseline, findIn(*m_vector, group), "one thread");
    expectSameFaces(baseline, findIn(*m_vector, group, 2), "two threads");
}

} // namespace
