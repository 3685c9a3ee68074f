// The frames that the simulator and the test peer's fake cameras send: in
// frame n, pixel (x, y) is n + x + y modulo 256; where the camera mirrors,
// x counts from the right edge, y from the bottom. A frame that lost bytes,
// or holds bytes of two frames, breaks the pattern.
#ifndef TARSIER_TESTS_FRAMEPATTERN_H
#define TARSIER_TESTS_FRAMEPATTERN_H

#include <QByteArray>

namespace framepattern {

QByteArray frame(int width, int height, int n, bool mirroredX = false, bool mirroredY = false);

// What an image of width x height bytes shows. Only every rowStep-th row is
// checked (whole frames of large sizes are costly under the sanitizers).
struct Reading {
    bool whole = false;  // one frame of the pattern, in some mirroring
    int n = 0;           // its frame number, 0..255
    bool mirroredX = false;
    bool mirroredY = false;
};
Reading read(const unsigned char* image, int width, int height, int rowStep = 1);

// One whole frame in any mirroring.
bool isWhole(const unsigned char* image, int width, int height, int rowStep = 1);
// One whole, unmirrored frame of width x height; its number goes to n.
bool isFrame(const QByteArray& image, int width, int height, int* n = nullptr);

}  // namespace framepattern

#endif  // TARSIER_TESTS_FRAMEPATTERN_H
