// Frames as the SDK hands them to FrameCallback, each in a page-aligned buffer
// of its own. Hot: one frame again and again, so that small ones stay in the
// caches. Cold: enough frames to span twice the last-level cache, taken in
// turn, so that every frame is read from memory as a camera's would be.
#ifndef SOURCEFRAMES_H
#define SOURCEFRAMES_H

#include <cstddef>
#include <vector>

#include "TSSDK.h"
#include "framecopy.h"
#include "framesizes.h"

class SourceFrames {
public:
    enum class Cache { Hot, Cold };

    SourceFrames(const FrameSize& size, Cache cache);

    // The next frame in turn.
    _TSR_Frame& next();
    std::size_t count() const { return records.size(); }
    _TSR_Frame& frame(std::size_t i) { return records[i]; }
    // The bytes of frame i, for writing into it.
    unsigned char* data(std::size_t i) { return buffers[i].get(); }

private:
    std::vector<PageBuffer> buffers;
    std::vector<_TSR_Frame> records;
    std::size_t turn = 0;
};

// Hot or cold, as the benchmarks' second argument gives it.
inline const char* cacheName(SourceFrames::Cache cache)
{
    return cache == SourceFrames::Cache::Hot ? "hot" : "cold";
}

#endif  // SOURCEFRAMES_H
