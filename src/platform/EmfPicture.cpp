/*
 * Reads an EMF header's frame to give the picture's size in pixels at 96 dpi. Renders an EMF by
 * converting it to SVG with emf2svg and painting that SVG onto a white image. Rendering checks the
 * header again first, so a file that fails the size check is never handed to the converter.
 */
#include "PictureSource.h"

#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <emf2svg.h>

#include <cmath>

namespace {

constexpr double kDpi = 96.0;
constexpr double kHundredthsPerInch = 2540.0;
// A frame beyond this (over five metres at 96 dpi) is taken for a broken header.
constexpr int kLargestSide = 20000;

qint32 int32At(const QByteArray& data, int offset)
{
    return qFromLittleEndian<qint32>(data.constData() + offset);
}

int pixels(qint64 hundredths)
{
    // Example: 2540 hundredths of a millimetre is one inch, so 96 pixels.
    return int(std::lround(double(hundredths) * kDpi / kHundredthsPerInch));
}

} // namespace

QSize Zel_EmfNaturalSize(const QByteArray& header, qint64 fileSize)
{
    // The first record's type must be 1 and the signature must sit at offset 40. The size declared
    // at offset 48 must cover at least the header and fit within the file.
    if (header.size() < kEmfHeaderBytes || int32At(header, 0) != 1 || header.mid(40, 4) != " EMF") {
        return {};
    }
    const quint32 declared = qFromLittleEndian<quint32>(header.constData() + 48);
    if (declared < kEmfHeaderBytes || declared > quint64(fileSize)) {
        return {};
    }
    // The frame is inclusive at both ends, in 0.01 mm.
    const qint64 width = qint64(int32At(header, 32)) - int32At(header, 24) + 1;
    const qint64 height = qint64(int32At(header, 36)) - int32At(header, 28) + 1;
    const QSize size(pixels(width), pixels(height));
    if (width <= 0 || height <= 0 || size.width() > kLargestSide || size.height() > kLargestSide) {
        return {};
    }
    // A very small positive frame can round to zero pixels, so it is raised to one.
    return size.expandedTo(QSize(1, 1));
}

QImage Zel_RenderEmf(const QByteArray& data, const QSize& size)
{
    if (size.isEmpty() || size.width() > kLargestSide || size.height() > kLargestSide ||
        Zel_EmfNaturalSize(data.left(kEmfHeaderBytes), data.size()).isEmpty()) {
        return {};
    }
    QByteArray svg;
    {
        // The converter's own state is not documented as thread-safe.
        static QMutex converter;
        QMutexLocker lock(&converter);
        generatorOptions options{};
        options.svgDelimiter = true;
        options.emfplus = true;
        char* out = nullptr;
        size_t length = 0;
        QByteArray input = data; // the converter takes a mutable buffer
        const int ok = emf2svg(input.data(), size_t(input.size()), &out, &length, &options);
        if (ok && out) {
            svg = QByteArray(out, qsizetype(length));
        }
        free(out); // NOLINT: allocated by the C library
    }
    QSvgRenderer renderer(svg);
    if (svg.isEmpty() || !renderer.isValid()) {
        return {};
    }
    // RGB32 has no alpha, so the white fill shows behind any transparent parts of the drawing. A
    // null image means the image could not be allocated.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(), QSizeF(size)));
    painter.end();
    return image;
}
