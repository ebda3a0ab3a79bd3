#pragma once

#include <QCoreApplication>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxStack.h"
#include "tests/support/OpenStacks.h"
#include "tests/support/TempDir.h"

namespace voxira::testing {

// An 8-bit grey image whose pixel (x, y) is value(x, y), clamped to 0..255.
inline Image registrationGreyImage(int cols, int rows, const std::function<double(int, int)>& value)
{
    Image image(cols, rows, 8);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const double v = std::floor(value(x, y) + 0.5);
            image.getLines()[y][x] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    return image;
}

inline Image registrationUniformImage(int cols, int rows, int value)
{
    return registrationGreyImage(cols, rows, [value](int, int) { return value; });
}

// A smooth elliptic blob: centre (cx, cy), semi-axes a along the major axis and b across it,
// the major axis turned by tilt degrees from the x axis toward the y axis (clockwise on the
// screen).
struct RegistrationEllipse {
    double cx, cy, a, b, tilt;

    double operator()(int x, int y) const
    {
        const double t = tilt * 3.14159265358979323846 / 180.0;
        const double dx = x - cx;
        const double dy = y - cy;
        const double u = std::cos(t) * dx + std::sin(t) * dy;
        const double v = -std::sin(t) * dx + std::cos(t) * dy;
        return 250.0 * std::exp(-(u * u) / (a * a) - (v * v) / (b * b));
    }
};

// A stack in the process's stack server whose slices show TIFF images written to a
// temporary directory; slice i is named "s<i>".
class RegistrationStack {
public:
    RegistrationStack() : stack_(stacks_.open("registered")) {}

    VxStack& stack() { return *stack_; }
    StackSlice& slice(int i) { return *stack_->getSlice(i); }
    const TempDir& dir() const { return dir_; }

    StackSlice& addSlice(const Image& image)
    {
        const std::string name = "s" + std::to_string(stack_->getNumSlices());
        image.save(name + ".tif", dir_.path(), true);
        auto* slice = new StackSlice;
        slice->setName(name);
        ImageSourceFile source;
        source.setFilename(dir_.file(name + ".tif"));
        slice->setImageSource(source);
        slice->setStack(stack_);
        stack_->addSlice(slice);
        return *slice;
    }
    // Slices of uniform grey images.
    void addUniformSlices(int count, int cols, int rows)
    {
        for (int i = 0; i < count; ++i)
            addSlice(registrationUniformImage(cols, rows, 40 + 50 * (i % 4)));
    }
    std::string fileOf(int i) const { return dir_.file("s" + std::to_string(i) + ".tif"); }

private:
    TempDir dir_;
    OpenStacks stacks_;
    VxStack* stack_;
};

} // namespace voxira::testing
