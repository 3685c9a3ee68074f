#include "scalearithmetic.h"

#include <cmath>
#include <limits>

qint32 truncateToInt32(double x)
{
    if (std::isnan(x)) return 0;
    // Both limits are exact in double; everything strictly between them
    // truncates into the range.
    if (x >= 2147483648.0) return std::numeric_limits<qint32>::max();
    if (x <= -2147483649.0) return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(x);
}

float toSingle(double x)
{
    const double largest = std::numeric_limits<float>::max();
    if (x > largest) return std::numeric_limits<float>::infinity();
    if (x < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

double int64Difference(int64_t high, int64_t low)
{
    // The unsigned difference is exact for any pair; only its sign is kept apart.
    if (high >= low)
        return static_cast<double>(static_cast<uint64_t>(high) - static_cast<uint64_t>(low));
    return -static_cast<double>(static_cast<uint64_t>(low) - static_cast<uint64_t>(high));
}

qint32 exposureMicroseconds(int ms)
{
    const qint64 product = static_cast<qint64>(ms) * 1000;
    return static_cast<qint32>(qBound<qint64>(std::numeric_limits<qint32>::min(), product,
                                              std::numeric_limits<qint32>::max()));
}
