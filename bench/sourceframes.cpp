#include "sourceframes.h"

#include <unistd.h>

#include <algorithm>

namespace {

// When the C library does not know the cache, the largest one of this
// project's machines.
constexpr long assumedLastLevelCache = 32L << 20;

std::size_t lastLevelCacheBytes()
{
    const long bytes = sysconf(_SC_LEVEL3_CACHE_SIZE);
    return std::size_t(bytes > 0 ? bytes : assumedLastLevelCache);
}

}  // namespace

SourceFrames::SourceFrames(const FrameSize& size, Cache cache)
{
    const std::size_t frames =
        cache == Cache::Hot
            ? 1
            : std::max<std::size_t>(2, 2 * lastLevelCacheBytes() / size.bytes() + 1);
    for (std::size_t i = 0; i < frames; ++i) {
        buffers.push_back(allocatePageBuffer(size.bytes()));
        // Rows of a ramp, a different one in every frame.
        unsigned char* pixels = buffers.back().get();
        for (std::size_t p = 0; p < size.bytes(); ++p)
            pixels[p] = static_cast<unsigned char>(p % size.width + p / size.width + i);
        _TSR_Frame record{};
        record.data = pixels;
        record.size = static_cast<uint32_t>(size.bytes());
        record.width = static_cast<uint32_t>(size.width);
        record.height = static_cast<uint32_t>(size.height);
        record.pixelFormat = TSR_PIXEL_MONO8;
        records.push_back(record);
    }
}

_TSR_Frame& SourceFrames::next()
{
    _TSR_Frame& record = records[turn];
    turn = (turn + 1) % records.size();
    return record;
}
