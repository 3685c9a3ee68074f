/*
 * Writes a test image and later recognises it from its bytes alone. Generator and checker share
 * one rule, a change of one per column and per row modulo 256, so read() needs no reference image,
 * just the size. The two yes-or-no checks are thin layers over read().
 */
#include "framepattern.h"

namespace framepattern {

QByteArray frame(int width, int height, int n, bool mirroredX, bool mirroredY)
{
    QByteArray image(width * height, '\0');
    for (int y = 0; y < height; ++y) {
        const int row = mirroredY ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            const int column = mirroredX ? width - 1 - x : x;
            image[y * width + x] = char((n + column + row) & 0xff);
        }
    }
    return image;
}

Reading read(const unsigned char* image, int width, int height, int rowStep)
{
    Reading reading;
    // The steps are taken from the second pixel and the second row, so a side shorter than 2 has
    // nothing to measure.
    if (image == nullptr || width < 2 || height < 2 || rowStep < 1) {
        return reading;
    }
    // Along a row and down a column the pattern steps by +1, or by -1 (255)
    // where mirrored.
    const auto step = static_cast<unsigned char>(image[1] - image[0]);
    const auto stepDown = static_cast<unsigned char>(image[width] - image[0]);
    if ((step != 1 && step != 255) || (stepDown != 1 && stepDown != 255)) {
        return reading;
    }
    for (int y = 0; y < height; y += rowStep) {
        // Sums are made in int and cut to a byte. From 250 with step 1, column 6 expects 256,
        // which is 0; a step of 255 acts as -1, as 10 + 255 gives 9.
        const auto rowStart = static_cast<unsigned char>(image[0] + y * stepDown);
        const unsigned char* row = image + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            if (row[x] != static_cast<unsigned char>(rowStart + x * step)) {
                return reading;
            }
        }
    }
    reading.whole = true;
    reading.mirroredX = step == 255;
    reading.mirroredY = stepDown == 255;
    // The frame number is the value at the unmirrored corner.
    const int fromX = reading.mirroredX ? width - 1 : 0;
    const int fromY = reading.mirroredY ? height - 1 : 0;
    // For n = 250 mirrored in x at width 300, image[0] is (250 + 299) & 0xff = 37; 37 - 299 =
    // -262, and the mask brings back 250.
    reading.n = (image[0] - fromX - fromY) & 0xff;
    return reading;
}

bool isWhole(const unsigned char* image, int width, int height, int rowStep)
{
    return read(image, width, height, rowStep).whole;
}

bool isFrame(const QByteArray& image, int width, int height, int* n)
{
    // Multiplied in 64 bits, so a large size cannot overflow. On a refusal n keeps the caller's
    // value.
    if (qint64(width) * height != image.size()) {
        return false;
    }
    const Reading reading =
        read(reinterpret_cast<const unsigned char*>(image.constData()), width, height);
    if (!reading.whole || reading.mirroredX || reading.mirroredY) {
        return false;
    }
    if (n != nullptr) {
        *n = reading.n;
    }
    return true;
}

}  // namespace framepattern
