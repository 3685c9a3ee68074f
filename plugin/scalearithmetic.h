// Conversions of the parameter arithmetic that would be undefined in plain
// C++ for values outside the target range.
#ifndef SCALEARITHMETIC_H
#define SCALEARITHMETIC_H

#include <QtGlobal>
#include <cstdint>

// Truncates toward zero; values beyond the 32-bit range are clamped to it and
// NaN gives 0.
qint32 truncateToInt32(double x);

// Rounds to single precision; finite values beyond its range become infinite,
// as the hardware conversion gives them.
float toSingle(double x);

// high - low, computed without signed overflow and given as a double.
double int64Difference(int64_t high, int64_t low);

// ms x 1000 microseconds, clamped to the 32-bit range.
qint32 exposureMicroseconds(int ms);

#endif  // SCALEARITHMETIC_H
