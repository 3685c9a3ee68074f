// The simulated sensor's image: pixel (x, y) of frame n holds
// (x + y + n) mod 256. ReverseX and ReverseY mirror it as a camera's
// read-out would: x becomes width-1-x, y becomes height-1-y.
#ifndef TSSDK_SIM_FRAMESOURCE_H
#define TSSDK_SIM_FRAMESOURCE_H

#include <cstdint>
#include <vector>

namespace tssdk::sim {

class FrameSource {
public:
    FrameSource();

    // Fills out (resized to width * height) with frame n.
    void fill(std::vector<unsigned char>& out, uint32_t width, uint32_t height, uint64_t n,
              bool reverseX, bool reverseY) const;

private:
    // Two periods of the ramp, rising and falling, so that any row is a few
    // memcpys from an offset into them.
    unsigned char rising_[512];
    unsigned char falling_[512];
};

}  // namespace tssdk::sim

#endif  // TSSDK_SIM_FRAMESOURCE_H
