/*
 * Holds a colour table as three byte vectors indexed by pixel value, and builds or tests such
 * tables. setSize resizes all three together, so their lengths agree. The colour tests scan every
 * entry, and all of them return true for an empty map. Two factories build fixed tables: a
 * sixteen-entry palette and a logarithmic cold-to-hot ramp.
 */
#include "core/imaging/Colormap.h"

#include <climits>
#include <cmath>

namespace voxira {

Colormap::Colormap(int size)
{
    setSize(size);
}

Colormap::Colormap(const Colormap& other)
{
    *this = other;
}

Colormap& Colormap::operator=(const Colormap& other)
{
    if (&other == this) return *this;
    setSize(other.getSize());
    red_ = other.red_;
    green_ = other.green_;
    blue_ = other.blue_;
    return *this;
}

Colormap::~Colormap()
{
    clear();
}

void Colormap::setSize(int size)
{
    red_.setSize(size);
    green_.setSize(size);
    blue_.setSize(size);
}

void Colormap::clear()
{
    setSize(0);
}

void Colormap::setGreyRamp()
{
    const int n = getSize();
    for (int i = 0; i < n; ++i) {
        // A single entry would divide 0 by 0; it gets level 0.
        const unsigned char v =
            n > 1 ? static_cast<unsigned char>(static_cast<long double>(i) * 255.0L / (n - 1)) : 0;
        red_[i] = green_[i] = blue_[i] = v;
    }
}

void Colormap::toGrey()
{
    const int n = getSize();
    for (int i = 0; i < n; ++i) {
        // The sum is taken in int, so it cannot wrap at 255; (255, 0, 1) gives 256 / 3 = 85.
        const unsigned char m = static_cast<unsigned char>((red_[i] + green_[i] + blue_[i]) / 3);
        red_[i] = green_[i] = blue_[i] = m;
    }
}

bool Colormap::isIdentity() const
{
    const int n = getSize();
    // No level exceeds 255, so a map of more than 256 entries cannot map every index to itself.
    if (n > 256) return false;
    for (int i = 0; i < n; ++i)
        if (red_[i] != i || green_[i] != i || blue_[i] != i) return false;
    return true;
}

bool Colormap::isGrey() const
{
    const int n = getSize();
    for (int i = 0; i < n; ++i)
        if (red_[i] != green_[i] || red_[i] != blue_[i]) return false;
    return true;
}

bool Colormap::isRed() const
{
    const int n = getSize();
    for (int i = 0; i < n; ++i)
        if (green_[i] != 0 || blue_[i] != 0) return false;
    return true;
}

bool Colormap::isGreen() const
{
    const int n = getSize();
    for (int i = 0; i < n; ++i)
        if (red_[i] != 0 || blue_[i] != 0) return false;
    return true;
}

bool Colormap::isBlue() const
{
    const int n = getSize();
    for (int i = 0; i < n; ++i)
        if (red_[i] != 0 || green_[i] != 0) return false;
    return true;
}

bool Colormap::operator==(const Colormap& other) const
{
    const int n = getSize();
    if (n != other.getSize()) return false;
    for (int i = 0; i < n; ++i)
        if (red_[i] != other.red_[i] || green_[i] != other.green_[i] || blue_[i] != other.blue_[i])
            return false;
    return true;
}

Colormap Colormap::distinctColors()
{
    static const unsigned char table[16][3] = {
        {0, 0, 0},     {255, 255, 255}, {255, 0, 0},     {85, 0, 255},
        {0, 170, 0},   {255, 170, 0},   {170, 255, 127}, {170, 170, 0},
        {0, 170, 255}, {255, 170, 255}, {170, 0, 255},   {170, 170, 255},
        {255, 255, 0}, {170, 85, 0},    {0, 255, 255},   {255, 0, 255},
    };
    // Row i of the table is copied into entry i, for entries 0 to 15.
    Colormap map(16);
    for (int i = 0; i < 16; ++i) {
        map.red_[i] = table[i][0];
        map.green_[i] = table[i][1];
        map.blue_[i] = table[i][2];
    }
    return map;
}

namespace {

// A ramp level: truncated toward zero, low 8 bits kept; infinite or undefined products give 0.
unsigned char rampLevel(double x)
{
    // Example: 300.7 becomes 300, kept as 300 & 0xFF = 44. log(0) times a positive factor is minus
    // infinity and gives 0.
    if (!std::isfinite(x)) return 0;
    return static_cast<unsigned char>(static_cast<int>(x) & 0xFF);
}

} // namespace

Colormap Colormap::cold2Hot(const unsigned int n)
{
    const char* where = "Colormap Colormap::cold2Hot(const unsigned int)";
    // Both size checks come before any storage is made. n = 0 passes them and returns an empty map
    // at q == 0.
    if (n % 4 != 0) throwError<SizeError>(where, "Colormap dimension is not a multiple of 4");
    if (n > static_cast<unsigned int>(INT_MAX))
        throwError<SizeError>(where, "Colormap dimension is too large");

    const int q = static_cast<int>(n / 4);
    Colormap map(static_cast<int>(n));
    if (q == 0) return map;

    // Scale factors and most logarithms are single precision on purpose: the
    // levels depend on it (see the quarter-3 ramp, which uses double logarithms).
    const float a = 255.0f / std::log(static_cast<float>(q));
    // With q = 1, a is 255 / log(1), which is infinite. The first two quarters multiply it by log
    // values of minus infinity or 0, and rampLevel turns both results into 0.
    const float b = 255.0f / std::log(static_cast<float>(q + 1));

    unsigned char* r = map.getRed();
    unsigned char* g = map.getGreen();
    unsigned char* bl = map.getBlue();
    for (int i = 0; i < q; ++i) { // blue to cyan
        r[i] = 0;
        g[i] = rampLevel(std::log(static_cast<float>(i)) * a);
        bl[i] = 255;
    }
    for (int j = 0; j < q; ++j) { // cyan to green
        r[q + j] = 0;
        g[q + j] = 255;
        bl[q + j] = rampLevel(std::log(static_cast<float>(q - j)) * a);
    }
    // k runs from 1, so entry 2q + k - 1 covers 2q to 3q - 1 while red follows log(k + 1). Example
    // q = 2: k = 1 gives log 2 * 255 / log 3 ≈ 160.9, stored as 160.
    for (int k = 1; k <= q; ++k) { // green to yellow
        r[2 * q + k - 1] = rampLevel(std::log(static_cast<double>(k + 1)) * b);
        g[2 * q + k - 1] = 255;
        bl[2 * q + k - 1] = 0;
    }
    for (int m = 0; m < q; ++m) { // yellow to red
        r[3 * q + m] = 255;
        g[3 * q + m] = rampLevel(std::log(static_cast<float>(q - m)) * b);
        bl[3 * q + m] = 0;
    }
    return map;
}

} // namespace voxira
