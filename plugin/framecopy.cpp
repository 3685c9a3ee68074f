#include "framecopy.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t pageBytes = 4096;

void copyWithLibrary(unsigned char* dst, const unsigned char* src, std::size_t bytes)
{
    std::memcpy(dst, src, bytes);
}

#if defined(__x86_64__)

constexpr std::size_t vectorBytes = 32;
constexpr std::size_t blockBytes = 4 * vectorBytes;
// Below this the vector set-up does not pay; the library's copy is fast there
// whatever the placement.
constexpr std::size_t smallBytes = 256;
// From here on the frame does not stay in the caches anyway (a core's share
// of the last-level cache is smaller), and stores that pass them leave the
// memory bandwidth to the copy instead of to reading lines it overwrites.
constexpr std::size_t streamedBytes = std::size_t(8) << 20;
// A load whose address matches a pending store's in its low 12 bits waits for
// it. Copying forward, a destination a little past the source modulo a page
// meets that on every load; copying backward, one a little before it. A
// destination less than 1 KiB past the source is copied backward, every other
// one forward, the direction the prefetchers serve best when the source comes
// from memory.
constexpr std::uintptr_t aliasBits = 4096 - 1;
constexpr std::uintptr_t aliasedBytes = 1024;

__attribute__((target("avx2"))) __m256i load(const unsigned char* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

template <bool streamed>
__attribute__((target("avx2"))) void copyVector(unsigned char* to, const unsigned char* from)
{
    auto* out = reinterpret_cast<__m256i*>(to);
    if constexpr (streamed)
        _mm256_stream_si256(out, load(from));
    else
        _mm256_store_si256(out, load(from));
}

// Four vectors at a time, which keeps more loads in flight; each in the
// copy's direction, so that no load follows a store it could alias.
template <bool streamed>
__attribute__((target("avx2"))) void copyBlock(unsigned char* to, const unsigned char* from,
                                               bool backward)
{
    for (std::size_t i = 0; i < blockBytes; i += vectorBytes) {
        const std::size_t at = backward ? blockBytes - vectorBytes - i : i;
        copyVector<streamed>(to + at, from + at);
    }
}

// Copies bytes [begin, end) of the frame, a whole number of vectors from an
// aligned destination.
template <bool streamed>
__attribute__((target("avx2"))) void copyAligned(unsigned char* dst, const unsigned char* src,
                                                 std::size_t begin, std::size_t end, bool backward)
{
    if (backward) {
        std::size_t at = end;
        for (; at - begin >= blockBytes; at -= blockBytes)
            copyBlock<streamed>(dst + at - blockBytes, src + at - blockBytes, true);
        for (; at > begin; at -= vectorBytes)
            copyVector<streamed>(dst + at - vectorBytes, src + at - vectorBytes);
    } else {
        std::size_t at = begin;
        for (; end - at >= blockBytes; at += blockBytes)
            copyBlock<streamed>(dst + at, src + at, false);
        for (; at < end; at += vectorBytes) copyVector<streamed>(dst + at, src + at);
    }
    // Streamed stores are weakly ordered: they must be visible before the
    // frame lock is released.
    if constexpr (streamed) _mm_sfence();
}

__attribute__((target("avx2"))) void copyWithAvx2(unsigned char* dst, const unsigned char* src,
                                                  std::size_t bytes)
{
    if (bytes < smallBytes) {
        std::memcpy(dst, src, bytes);
        return;
    }
    // The first and last vectors go unaligned; between them every store is
    // aligned, wherever dst lies. The copies do not overlap, so reading both
    // ends first is safe.
    const __m256i head = load(src);
    const __m256i tail = load(src + bytes - vectorBytes);
    const auto address = reinterpret_cast<std::uintptr_t>(dst);
    const std::size_t begin = vectorBytes - (address & (vectorBytes - 1));
    const std::size_t end = bytes - ((address + bytes) & (vectorBytes - 1));
    const std::uintptr_t ahead = (address - reinterpret_cast<std::uintptr_t>(src)) & aliasBits;
    const bool backward = ahead != 0 && ahead < aliasedBytes;
    if (bytes >= streamedBytes)
        copyAligned<true>(dst, src, begin, end, backward);
    else
        copyAligned<false>(dst, src, begin, end, backward);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), head);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + bytes - vectorBytes), tail);
}

// The CPU's own string copy (rep movsb, where the CPU says it is fast) does
// not fetch the destination's lines before it overwrites them. Vector stores
// do, and when the other thread of the hand-off has just read the frame
// buffer each such fetch waits for that core, which made the copy in several
// times slower than the copy out. On this project's machine its speed did not
// depend on the placement up to 8 MiB; at 12 and 20 MB most placements ran at
// 0.63 to 0.80 of the fastest, so large frames keep the streamed vector copy.
void copyWithString(unsigned char* dst, const unsigned char* src, std::size_t bytes)
{
    if (bytes >= streamedBytes) {
        copyWithAvx2(dst, src, bytes);
        return;
    }
    asm volatile("rep movsb" : "+D"(dst), "+S"(src), "+c"(bytes) : : "memory");
}

bool hasFastStringCopy()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    constexpr unsigned enhancedMovsbBit = 1u << 9;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & enhancedMovsbBit);
}

#endif

std::vector<FrameCopier> availableCopiers()
{
    std::vector<FrameCopier> copiers;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) {
        if (hasFastStringCopy()) copiers.push_back({"rep movsb, avx2 streamed", copyWithString});
        copiers.push_back({"avx2", copyWithAvx2});
    }
#endif
    copiers.push_back({"memcpy", copyWithLibrary});
    return copiers;
}

}  // namespace

void PageBufferFree::operator()(unsigned char* buffer) const { std::free(buffer); }

PageBuffer allocatePageBuffer(std::size_t bytes)
{
    // aligned_alloc wants a whole number of pages, and at least one.
    const std::size_t pages = bytes == 0 ? 1 : (bytes + pageBytes - 1) / pageBytes;
    void* buffer = std::aligned_alloc(pageBytes, pages * pageBytes);
    if (!buffer) throw std::bad_alloc();
    std::memset(buffer, 0, bytes);
    return PageBuffer(static_cast<unsigned char*>(buffer));
}

void copyFrame(unsigned char* dst, const unsigned char* src, std::size_t bytes)
{
    // Chosen once, before any frame is copied, by what the CPU offers.
    static const auto copy = availableCopiers().front().copy;
    copy(dst, src, bytes);
}

std::vector<FrameCopier> frameCopiers() { return availableCopiers(); }
