/*
 * Encodes a frame in memory, as PNG through Qt or as PGM by hand, and passes the finished bytes to
 * saveFile, so a failed encoding never gets as far as the file. saveImage picks the encoder from
 * the path's extension alone. frameImage, the first step towards a PNG, also gives the live view
 * its picture.
 */
#include "imagefile.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "argumenttext.h"
#include "savefile.h"

namespace {

// A 640 x 480 frame gets the header "P5\n640 480\n255\n", then its bytes unchanged; PGM expects
// one byte a pixel here.
QByteArray pgmOf(const Frame& frame)
{
    return QByteArrayLiteral("P5\n") + QByteArray::number(frame.width) + ' ' +
           QByteArray::number(frame.height) + QByteArrayLiteral("\n255\n") +
           QByteArray(reinterpret_cast<const char*>(frame.pixels.data()), int(frame.pixels.size()));
}

// Empty when the encoder fails, with why in error.
QByteArray pngOf(const Frame& frame, QString& error)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(frameImage(frame))) {
        error = writer.errorString();
        return {};
    }
    return encoded;
}

}  // namespace

ImageType imageTypeOf(const QString& path)
{
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return ImageType::Png;
    if (path.endsWith(QLatin1String(".pgm"), Qt::CaseInsensitive)) return ImageType::Pgm;
    return ImageType::Unknown;
}

// The image wraps frame.pixels without copying them, so the frame must outlive it and keep its
// buffer in place meanwhile.
QImage frameImage(const Frame& frame)
{
    // Four bytes a pixel in memory order blue, green, red, unused: Qt's RGB32 on
    // a little-endian machine, which ignores the fourth byte (the plugin leaves it 0).
    if (frame.bytesPerPixel == 4)
        return QImage(frame.pixels.data(), frame.width, frame.height, frame.width * 4,
                      QImage::Format_RGB32);
    // The explicit line length matters: without it QImage expects rows padded to four bytes, 1284
    // for a width of 1281.
    return QImage(frame.pixels.data(), frame.width, frame.height, frame.width,
                  QImage::Format_Grayscale8);
}

QString saveImage(const QString& path, const Frame& frame)
{
    const ImageType type = imageTypeOf(path);
    if (type == ImageType::Unknown)
        return QStringLiteral("%1: unknown image type; use .png or .pgm")
            .arg(printableArgument(path));
    if (type == ImageType::Pgm) return saveFile(path, pgmOf(frame));
    QString error;
    const QByteArray png = pngOf(frame, error);
    // No bytes is how pngOf signals failure; error then holds the writer's reason.
    if (png.isEmpty())
        return QStringLiteral("cannot write %1: %2").arg(printableArgument(path), error);
    return saveFile(path, png);
}
