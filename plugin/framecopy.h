// The frame copies of the hand-off and the buffer they fill.
//
// The C library's copy can slow down many times for some placements of the
// destination against the source (a 640x480 frame copied to 16 bytes past
// the source modulo 4096 went at 1.9 GB/s instead of 37 on one of this
// project's machines), and the host's buffer can lie anywhere. The copy here keeps its
// speed for every placement: the CPU's own string copy where the CPU says it
// is fast (it also spares the hand-off's other core a fetch of every line it
// overwrites), else 32-byte vector stores aligned on the destination, in the
// direction that keeps loads clear of pending stores; for frames too large
// for the caches to keep, vector stores streamed past them.
#ifndef FRAMECOPY_H
#define FRAMECOPY_H

#include <cstddef>
#include <memory>
#include <vector>

struct PageBufferFree {
    void operator()(unsigned char* buffer) const;
};
using PageBuffer = std::unique_ptr<unsigned char[], PageBufferFree>;

// A zero-filled buffer that starts on a page; throws std::bad_alloc when
// there is no memory for it.
PageBuffer allocatePageBuffer(std::size_t bytes);

// Copies bytes from src to dst; the two must not overlap.
void copyFrame(unsigned char* dst, const unsigned char* src, std::size_t bytes);

// One way of copying that this CPU can run.
struct FrameCopier {
    const char* name;
    void (*copy)(unsigned char* dst, const unsigned char* src, std::size_t bytes);
};

// Every copier this CPU can run, the one copyFrame uses first, so that each
// can be checked.
std::vector<FrameCopier> frameCopiers();

#endif  // FRAMECOPY_H
