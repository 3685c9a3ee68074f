// Reading 32-bit patterns as signed values without implementation-defined
// conversions: the host contract takes ints, the members are wider or unsigned.
#ifndef INT32BITS_H
#define INT32BITS_H

#include <QtGlobal>

// The two's-complement value of the 32 bits.
constexpr qint32 signed32(quint32 bits)
{
    return bits <= quint32(INT32_MAX) ? qint32(bits) : qint32(qint64(bits) - (qint64(1) << 32));
}

// The value of the low 32 bits of a wider integer; the rest is cut off.
constexpr qint32 low32(qint64 value) { return signed32(quint32(value)); }

// Frames counted since a previous count that was kept as a signed 32-bit
// number; the counter wraps, so the difference is taken modulo 2^32.
constexpr qint32 framesSince(quint32 count, qint32 previous)
{
    return signed32(count - quint32(previous));
}

#endif  // INT32BITS_H
