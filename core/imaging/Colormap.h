#pragma once

#include "core/foundation/Vector.h"

namespace voxira {

// Colour table of an 8-bit indexed image: a red, green and blue level per index.
class Colormap {
public:
    Colormap() = default;
    explicit Colormap(int size);
    Colormap(const Colormap& other);
    Colormap& operator=(const Colormap& other);
    ~Colormap();

    int getSize() const { return red_.getSize(); }

    unsigned char* getRed() { return red_.getData(); }
    const unsigned char* getRed() const { return red_.getData(); }
    unsigned char* getGreen() { return green_.getData(); }
    const unsigned char* getGreen() const { return green_.getData(); }
    unsigned char* getBlue() { return blue_.getData(); }
    const unsigned char* getBlue() const { return blue_.getData(); }

    // New storage for every table whose size differs; contents are not kept.
    void setSize(int size);
    void clear();

    // Entry i gets trunc(i * 255 / (n - 1)) on all three channels.
    void setGreyRamp();
    // Every entry becomes the integer mean of its three levels.
    void toGrey();

    bool isIdentity() const;
    bool isGrey() const;
    bool isRed() const;
    bool isGreen() const;
    bool isBlue() const;

    bool operator==(const Colormap& other) const;
    bool operator!=(const Colormap& other) const { return !(*this == other); }

    // Sixteen well-separated colours, black and white first.
    static Colormap distinctColors();
    // Blue, cyan, green, yellow, red in four logarithmic quarters; n must be a multiple of 4.
    static Colormap cold2Hot(const unsigned int n);

private:
    Vector<unsigned char> red_;
    Vector<unsigned char> green_;
    Vector<unsigned char> blue_;
};

} // namespace voxira
