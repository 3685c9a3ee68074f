#include "imagefile.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

bool writePgm(QSaveFile& file, const Frame& frame)
{
    const QByteArray header = QByteArrayLiteral("P5\n") + QByteArray::number(frame.width) + ' ' +
                              QByteArray::number(frame.height) + QByteArrayLiteral("\n255\n");
    const qint64 size = qint64(frame.pixels.size());
    return file.write(header) == header.size() &&
           file.write(reinterpret_cast<const char*>(frame.pixels.data()), size) == size;
}

}  // namespace

ImageType imageTypeOf(const QString& path)
{
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return ImageType::Png;
    if (path.endsWith(QLatin1String(".pgm"), Qt::CaseInsensitive)) return ImageType::Pgm;
    return ImageType::Unknown;
}

QImage frameImage(const Frame& frame)
{
    // Four bytes a pixel in memory order blue, green, red, unused: Qt's RGB32 on
    // a little-endian machine, which ignores the fourth byte (the plugin leaves it 0).
    if (frame.bytesPerPixel == 4)
        return QImage(frame.pixels.data(), frame.width, frame.height, frame.width * 4,
                      QImage::Format_RGB32);
    return QImage(frame.pixels.data(), frame.width, frame.height, frame.width,
                  QImage::Format_Grayscale8);
}

QString saveImage(const QString& path, const Frame& frame)
{
    const ImageType type = imageTypeOf(path);
    if (type == ImageType::Unknown)
        return QStringLiteral("%1: unknown image type; use .png or .pgm").arg(path);
    // Written beside the target and renamed at the end, so a failure leaves no half image.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());

    if (type == ImageType::Pgm) {
        if (!writePgm(file, frame))
            return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    } else {
        QImageWriter writer(&file, "png");
        if (!writer.write(frameImage(frame)))
            return QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
    }
    if (!file.commit()) return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}
