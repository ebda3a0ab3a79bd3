// Writes the example stack: six 128 x 128 sections through a synthetic cell, an ellipsoid
// with a darker nucleus, and the stack file that lists them with one membrane contour per
// section. The output depends on nothing but the program, so it can be kept in the tree.
//
// Usage: voxira_make_example <output directory>   (writes cell/ and cell.sdf there)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <string>

#include "core/foundation/Exception.h"
#include "core/foundation/Vector.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageWriter.h"
#include "core/imaging/PixelMatrix.h"
#include "core/stack/LengthUnit.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelProperties.h"
#include "core/stack/Pose.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "core/stack/StackWriter.h"

using namespace voxira;

namespace {

// Side of each square section in pixels; the ellipse centres near 64 put the cell in the middle.
constexpr int exampleSize = 128;
constexpr int exampleSections = 6;
constexpr float examplePixelWidth = 0.5f; // micrometres
// Also the relative position of every slice after the first.
constexpr float exampleSpacing = 2.0f;    // micrometres

// The cell's outline in one section: an ellipse whose size follows the ellipsoid and whose
// centre drifts a little from section to section.
struct SectionEllipse {
    double cx, cy, rx, ry;
};

SectionEllipse sectionEllipse(int section)
{
    // z runs from about -0.71 to +0.71. With 6 sections the centre index is 2.5 and the divisor
    // 3.5, so section 0 gives -2.5 / 3.5. z never reaches ±1, so the square root below stays real
    // and no section shrinks to nothing.
    const double z = (section - (exampleSections - 1) / 2.0) / (exampleSections / 2.0 + 0.5);
    // Radius factor of a sphere's cross-section at height z: about 0.70 at the outer sections and
    // 0.99 at the middle ones.
    const double scale = std::sqrt(1.0 - z * z);
    // rx therefore runs from about 32 to 46 pixels, and the centre drifts by up to about 3 columns
    // and 1.4 rows.
    return {64.0 + 4.0 * z, 62.0 - 2.0 * z, 46.0 * scale, 34.0 * scale};
}

// A fixed-seed linear congruential generator: the same noise on every run and platform.
class ExampleNoise {
public:
    int next(int amplitude)
    {
        // One linear congruential step; the wrap-around of the 32-bit unsigned value supplies the
        // modulus 2^32.
        state_ = state_ * 1664525u + 1013904223u;
        // Uses the upper 16 bits, whose period is longer than that of the low bits, and maps them
        // to -amplitude to +amplitude: with 12, modulo 25 gives 0 to 24, then 12 is subtracted.
        return static_cast<int>((state_ >> 16) % static_cast<unsigned>(2 * amplitude + 1)) -
               amplitude;
    }

private:
    std::uint32_t state_ = 20261215u;
};

Image sectionImage(const SectionEllipse& e, ExampleNoise& noise)
{
    PixelMatrix<unsigned char> pixels(exampleSize, exampleSize);
    for (int row = 0; row < exampleSize; ++row) {
        for (int col = 0; col < exampleSize; ++col) {
            // r is the elliptic distance: 1 on the outline and below 1 inside.
            const double dx = (col - e.cx) / e.rx;
            const double dy = (row - e.cy) / e.ry;
            const double r = std::sqrt(dx * dx + dy * dy);
            // The nucleus ellipse has radii 15 and 12 and is centred 6 columns right of the cell
            // centre and 3 rows above it.
            const double nx = (col - e.cx - 6.0) / 15.0;
            const double ny = (row - e.cy + 3.0) / 12.0;
            int value = 40; // background
            if (r <= 1.0) value = 175;
            // The rx test keeps narrow sections free of a nucleus; with six sections the smallest
            // rx is about 32, so each of them shows one.
            if (r <= 1.0 && e.rx > 30.0 && nx * nx + ny * ny <= 1.0) value = 95; // nucleus
            // Noise goes on every pixel, background included, and comes from one generator in row
            // order, so its sequence carries on from section to section.
            value += noise.next(12);
            // Before the clamp the values lie between 28 and 187.
            pixels(row, col) = static_cast<unsigned char>(std::clamp(value, 0, 255));
        }
    }
    Image image(exampleSize, exampleSize, 8);
    image.setChannel(0, pixels);
    return image;
}

Vertices<int> membraneContour(const SectionEllipse& e)
{
    constexpr int count = 32;
    // Starts with two coordinates per vertex and no vertices; appendVertex adds them.
    Vertices<int> vertices(2, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        // 32 points spaced 11.25 degrees apart, starting at the ellipse's rightmost point.
        const double a = 2.0 * std::numbers::pi * i / count;
        Vector<int> p(2);
        // p[0] is the column and p[1] the row, rounded to whole pixels to fit the integer
        // vertices.
        p[0] = static_cast<int>(std::lround(e.cx + e.rx * std::cos(a)));
        p[1] = static_cast<int>(std::lround(e.cy + e.ry * std::sin(a)));
        vertices.appendVertex(p);
    }
    return vertices;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks wrong usage; 1 marks a failed write or an exception.
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <output directory>" << std::endl;
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    try {
        std::filesystem::create_directories(out / "cell");

        Stack stack;
        stack.setName("cell");
        // Edits a copy of the stack's calibration and stores it back; the same copy also goes to
        // every slice.
        PixelCalibration calibration = stack.getPixelCalibration();
        LengthUnit micrometre;
        micrometre.setScale(-6);
        calibration.setLengthUnit(micrometre);
        calibration.setPixelWidth(examplePixelWidth);
        calibration.setAspectRatio(1.0f);
        stack.setPixelCalibration(calibration);
        stack.setSliceSpacing(exampleSpacing);

        // The model, slices, items and pose are created with new and handed to the stack; none of
        // them is deleted here.
        auto* model = new Model;
        model->setName("membrane");
        model->getProperties().setPrimitive(Primitive::Polygon);
        stack.addModel(model);

        ExampleNoise noise;
        for (int s = 0; s < exampleSections; ++s) {
            const SectionEllipse e = sectionEllipse(s);
            const std::string name = "section" + std::to_string(s + 1);
            // The images go into cell/ beside cell.sdf and are named section1 to section6.
            const std::string file = (out / "cell" / (name + ".tif")).string();
            // Each image is written before its slice refers to it by file name.
            ImageWriter().write(sectionImage(e, noise), file, true);

            ImageSourceFile source;
            source.setFilename(file);
            auto* slice = new StackSlice;
            slice->setName(name);
            slice->setImageSource(source);
            slice->setPixelCalibration(calibration);
            // The first slice gets 0; every other slice gets exampleSpacing, the same 2
            // micrometres set as the stack's slice spacing.
            slice->setRelativePosition(s == 0 ? 0.0f : exampleSpacing);
            slice->setStack(&stack);
            stack.addSlice(slice);

            auto* item = new ModelItem;
            item->setModel(model);
            item->setSlice(slice);
            item->setVertices(membraneContour(e));
            // attach comes last, once model, slice and vertices are set.
            item->attach();
        }
        // Names section3, since 6 / 2 is 3.
        stack.setLastSegmentedSlice("section" + std::to_string(exampleSections / 2));

        auto* pose = new Pose;
        pose->setName("side");
        pose->setRotationX(-60);
        pose->setOwner(&stack);
        pose->attach();

        // StackWriter reports a failed write through its return value, while errors in the
        // document throw into the catch blocks below.
        if (!StackWriter().write(stack, (out / "cell.sdf").string())) {
            std::cerr << "cannot write " << (out / "cell.sdf").string() << std::endl;
            return 1;
        }
    } catch (const Exception& e) {
        std::cerr << e << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return 0;
}
