// The Mono8 frame sizes every benchmark measures, smallest first.
#ifndef FRAMESIZES_H
#define FRAMESIZES_H

#include <cstddef>

struct FrameSize {
    const char* name;
    int width;
    int height;

    std::size_t bytes() const { return std::size_t(width) * std::size_t(height); }
};

inline constexpr FrameSize frameSizes[] = {
    {"640x480", 640, 480},
    {"1920x1080", 1920, 1080},
    {"4096x3000", 4096, 3000},
    {"5472x3648", 5472, 3648},
};

inline constexpr int frameSizeCount = int(sizeof frameSizes / sizeof frameSizes[0]);

#endif  // FRAMESIZES_H
