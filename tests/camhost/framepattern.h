// The simulator's frame pattern: pixel (x, y) of the n-th frame since the
// start is (x + y + n) mod 256.
#ifndef CAMHOST_TEST_FRAMEPATTERN_H
#define CAMHOST_TEST_FRAMEPATTERN_H

#include <QImage>

// The n (mod 256) whose pattern every pixel of the image follows, or -1.
inline int patternOffset(const QImage& image)
{
    if (image.isNull() || image.format() != QImage::Format_Grayscale8) return -1;
    const int offset = image.constScanLine(0)[0];
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != (x + y + offset) % 256) return -1;
        }
    }
    return offset;
}

#endif  // CAMHOST_TEST_FRAMEPATTERN_H
