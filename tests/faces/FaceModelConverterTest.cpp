// The build's converter refuses weights that are not the pinned ones, with a message that says what is
// wrong, and writes no model: a tampered or damaged download must stop the build, never give a quietly
// different network.
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// These are the pinned manifest and weights sums, and the folder the weights come from, all set by
// the build; the refusal cases below start from these same files.
const QString kApiDir = QStringLiteral(TOMORIE_FACE_API_DIR);
const QString kManifestSha = QStringLiteral(TOMORIE_FACE_MANIFEST_SHA256);
const QString kBinSha = QStringLiteral(TOMORIE_FACE_BIN_SHA256);

// A failed open is only a non-fatal expectation, so Read still returns; the callers' emptiness
// checks are what stop the test.
QByteArray Read(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ASSERT_TRUE in a void helper returns only from Write, so a failed open still leaves the case to
// run against a missing file.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// This is the hex SHA-256 of the bytes, used to give an edited manifest its own matching sum, so
// the converter gets past the checksum and must catch the damage by the content.
QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(FaceModelConverter, RefusesTamperedWeights)
{
    const QByteArray manifest =
        Read(kApiDir + QStringLiteral("/face_recognition_model-weights_manifest.json"));
    const QByteArray bin = Read(kApiDir + QStringLiteral("/face_recognition_model.bin"));
    ASSERT_FALSE(manifest.isEmpty());
    ASSERT_FALSE(bin.isEmpty());

    QByteArray oneByte = bin;
    // Flipping the lowest bit of the middle byte keeps the size, so only the checksum can catch
    // it.
    oneByte[bin.size() / 2] = char(oneByte[bin.size() / 2] ^ 0x01);
    QByteArray renamed = manifest;
    // The replacement keeps the manifest's length, so this tensor disappears without any change in
    // size.
    renamed.replace("conv64_1/conv2/scale/weights", "conv64_1/conv2/scale/weighty");
    QByteArray reshaped = manifest;
    reshaped.replace(R"("name":"fc","shape":[256,128])", R"("name":"fc","shape":[128,256])");
    // If the fc entry's text ever changes, replace does nothing and the transposed case would test
    // an unchanged manifest.
    ASSERT_NE(reshaped, manifest) << "the manifest's fc entry is written differently now";

    struct Case {
        const char* name;
        QByteArray manifest, bin;
        QString manifestSha, binSha; // what the build would pass: the pinned sums, or the tampered file's own
        const char* message;
    };
    // The first three cases pass the pinned sums and fail on size or checksum, e.g. 1000 bytes cut
    // gives "size mismatch"; the last two pass the edited manifest's own sum.
    const Case cases[] = {
        {"bin cut short", manifest, bin.left(bin.size() - 1000), kManifestSha, kBinSha, "size mismatch"},
        {"bin with one byte changed", manifest, oneByte, kManifestSha, kBinSha, "checksum mismatch"},
        {"manifest changed", renamed, bin, kManifestSha, kBinSha, "checksum mismatch"},
        {"a tensor missing", renamed, bin, Sha256(renamed), kBinSha,
         "missing tensor conv64_1/conv2/scale/weights"},
        {"fc transposed", reshaped, bin, Sha256(reshaped), kBinSha, "tensor fc has shape [128, 256]"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so a model left by one case cannot affect the next case's
        // existence check.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString manifestPath =
            dir.filePath(QStringLiteral("face_recognition_model-weights_manifest.json"));
        const QString binPath = dir.filePath(QStringLiteral("face_recognition_model.bin"));
        const QString out = dir.filePath(QStringLiteral("model.dat"));
        Write(manifestPath, c.manifest);
        Write(binPath, c.bin);

        QProcess converter;
        converter.start(QStringLiteral(TOMORIE_FACE_CONVERTER),
                        {manifestPath, binPath, c.manifestSha, c.binSha, out});
        ASSERT_TRUE(converter.waitForFinished(120000)) << c.name;
        const QString errors = QString::fromUtf8(converter.readAllStandardError());
        // A normal exit with a nonzero code tells a refusal apart from a crash.
        EXPECT_EQ(converter.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_NE(converter.exitCode(), 0) << c.name;
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.message))) << c.name << ": " << errors.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }
}

TEST(FaceModelConverter, ConvertsThePinnedWeights)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("model.dat"));
    QProcess converter;
    converter.start(QStringLiteral(TOMORIE_FACE_CONVERTER),
                    {kApiDir + QStringLiteral("/face_recognition_model-weights_manifest.json"),
                     kApiDir + QStringLiteral("/face_recognition_model.bin"), kManifestSha, kBinSha, out});
    ASSERT_TRUE(converter.waitForFinished(120000));
    EXPECT_EQ(converter.exitCode(), 0) << converter.readAllStandardError().toStdString();
    // The same input gives the same file, byte for byte, as the build's.
    EXPECT_EQ(Read(out), Read(QStringLiteral(TOMORIE_FACE_MODEL_BUILT)));
}

} // namespace
