/*
 * Produces each row of a wrapping diagonal gradient by copying from one of two prebuilt tables
 * instead of computing pixels one by one.
 */
#include "framesource.h"

#include <cstring>

namespace tssdk::sim {

FrameSource::FrameSource()
{
    for (int i = 0; i < 512; ++i) {
        rising_[i] = static_cast<unsigned char>(i & 0xFF);
        falling_[i] = static_cast<unsigned char>((255 - i) & 0xFF);
    }
}

void FrameSource::fill(std::vector<unsigned char>& out, uint32_t width, uint32_t height, uint64_t n,
                       bool reverseX, bool reverseY) const
{
    out.resize(static_cast<size_t>(width) * height);
    for (uint32_t row = 0; row < height; ++row) {
        const uint64_t y = reverseY ? height - 1 - row : row;
        // Value at the row's first pixel; along a mirrored row it falls.
        const uint64_t first = reverseX ? (width - 1) + y + n : y + n;
        // Either start lies in 0..255, so a 256-byte copy ends inside the 512 entries. With first
        // = 300, falling_[255 - 44] is 44 and the next entry 43.
        const unsigned char* ramp =
            reverseX ? falling_ + (255 - first % 256) : rising_ + first % 256;
        unsigned char* dst = out.data() + static_cast<size_t>(row) * width;
        for (uint32_t x = 0; x < width; x += 256) {
            std::memcpy(dst + x, ramp, width - x < 256 ? width - x : 256);
        }
    }
}

}  // namespace tssdk::sim
