// The conversions that keep the parameter arithmetic defined for any camera
// bound and any host level.
#include <QtTest>
#include <cmath>
#include <limits>

#include "scalearithmetic.h"

namespace {

constexpr qint32 int32Max = std::numeric_limits<qint32>::max();
constexpr qint32 int32Min = std::numeric_limits<qint32>::min();
constexpr int64_t int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t int64Min = std::numeric_limits<int64_t>::min();
constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

class ScaleArithmetic : public QObject {
    Q_OBJECT

private slots:
    void truncation_data();
    void truncation();
    void singlePrecision_data();
    void singlePrecision();
    void difference_data();
    void difference();
    void exposure_data();
    void exposure();
};

// Converting a double beyond the int range is undefined in C++, so the conversion has to clamp
// first. The rows sit close to both limits, where a wrong comparison would show.
void ScaleArithmetic::truncation_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qint32>("truncated");

    QTest::newRow("toward zero above") << 16.99 << 16;
    QTest::newRow("toward zero below") << -8.25 << -8;
    // Dropping the fraction gives 2147483647, which still fits; the same holds for -2147483648.9
    // at the other end.
    QTest::newRow("just below the top") << 2147483647.9 << int32Max;
    QTest::newRow("the top plus one") << 2147483648.0 << int32Max;
    QTest::newRow("far above") << 3.3e13 << int32Max;
    QTest::newRow("just above the bottom") << -2147483648.9 << int32Min;
    QTest::newRow("the bottom minus one") << -2147483649.0 << int32Min;
    QTest::newRow("far below") << -1e300 << int32Min;
    QTest::newRow("infinity") << infinity << int32Max;
    QTest::newRow("minus infinity") << -infinity << int32Min;
    // NaN compares false with both limits, so clamping alone would not catch it; it has to become
    // 0.
    QTest::newRow("NaN") << std::nan("") << 0;
}

void ScaleArithmetic::truncation()
{
    QFETCH(double, x);
    QFETCH(qint32, truncated);
    QCOMPARE(truncateToInt32(x), truncated);
}

void ScaleArithmetic::singlePrecision_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<float>("single");

    QTest::newRow("rounded") << 0.6 * 100.0 << 60.0f;
    QTest::newRow("largest float")
        << double(std::numeric_limits<float>::max()) << std::numeric_limits<float>::max();
    // This double is finite but too large for a float, where a plain cast is undefined. The
    // expected result is an infinity with the sign kept.
    QTest::newRow("beyond the float range") << 1e300 << std::numeric_limits<float>::infinity();
    QTest::newRow("below the float range") << -1e300 << -std::numeric_limits<float>::infinity();
}

void ScaleArithmetic::singlePrecision()
{
    QFETCH(double, x);
    QFETCH(float, single);
    QCOMPARE(toSingle(x), single);
}

// The differences are taken as doubles, because the distance between two 64-bit bounds can be
// twice what a signed 64-bit integer holds.
void ScaleArithmetic::difference_data()
{
    QTest::addColumn<qint64>("high");
    QTest::addColumn<qint64>("low");
    QTest::addColumn<double>("difference");

    QTest::newRow("ordinary") << qint64(265) << qint64(10) << 255.0;
    QTest::newRow("reversed") << qint64(-100) << qint64(100) << -200.0;
    // The expected literal is not exact in a double and rounds to 2 to the power of 64, as the
    // result does.
    QTest::newRow("whole 64-bit range")
        << qint64(int64Max) << qint64(int64Min) << 18446744073709551615.0;
    QTest::newRow("whole range reversed")
        << qint64(int64Min) << qint64(int64Max) << -18446744073709551615.0;
}

void ScaleArithmetic::difference()
{
    QFETCH(qint64, high);
    QFETCH(qint64, low);
    QFETCH(double, difference);
    // QCOMPARE allows doubles a small relative error, so this does not check the last bits.
    QCOMPARE(int64Difference(high, low), difference);
}

// The limits lie between whole milliseconds: 2147483 * 1000 = 2147483000 fits an int, while
// 2147484 * 1000 = 2147484000 exceeds 2147483647 and is clamped. The negative rows mirror this.
void ScaleArithmetic::exposure_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<qint32>("microseconds");

    QTest::newRow("in range") << 5 << 5000;
    QTest::newRow("largest exact") << 2147483 << 2147483000;
    QTest::newRow("first beyond") << 2147484 << int32Max;
    QTest::newRow("lowest exact") << -2147483 << -2147483000;
    QTest::newRow("first below") << -2147484 << int32Min;
}

void ScaleArithmetic::exposure()
{
    QFETCH(int, ms);
    QFETCH(qint32, microseconds);
    QCOMPARE(exposureMicroseconds(ms), microseconds);
}

QTEST_GUILESS_MAIN(ScaleArithmetic)
#include "tst_scalearithmetic.moc"
