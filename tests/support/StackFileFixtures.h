#pragma once

// Stack files of tiny 8-bit TIFF sections, written by the tests with the program's own
// writers into a directory the test owns.

#include <string>
#include <utility>
#include <vector>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageWriter.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "core/stack/StackWriter.h"

namespace voxira::testing {

// What a fixture stack file holds.
struct StackFileSpec {
    StackFileSpec(std::string stackName = "fixture", std::vector<std::string> sliceNames = {"s0"},
                  std::string lastSegmentedSlice = "")
        : name(std::move(stackName)), slices(std::move(sliceNames)),
          lastSegmented(std::move(lastSegmentedSlice))
    {
    }

    std::string name;
    std::vector<std::string> slices;
    std::string lastSegmented; // none by default
};

// Writes one 4 x 3 image per slice next to the stack file and the stack file itself;
// returns false when a write failed.
inline bool writeStackFile(const std::string& dir, const std::string& fileName,
                           const StackFileSpec& spec)
{
    Stack stack;
    stack.setName(spec.name);
    stack.setSliceSpacing(2.0f);
    stack.setLastSegmentedSlice(spec.lastSegmented);
    const Image image(4, 3, 8);
    for (const std::string& name : spec.slices) {
        const std::string imagePath = dir + "/" + spec.name + "-" + name + ".tif";
        ImageWriter().write(image, imagePath, true);
        ImageSourceFile source;
        source.setFilename(imagePath);
        auto* slice = new StackSlice;
        slice->setName(name);
        slice->setImageSource(source);
        slice->setRelativePosition(2.0f);
        slice->setStack(&stack);
        stack.addSlice(slice);
    }
    return StackWriter().write(stack, dir + "/" + fileName);
}

} // namespace voxira::testing
