#pragma once

// Stacks of tiny TIFF files written by the test into a fresh temporary directory.

#include <string>

#include "core/imaging/ImageSourceFile.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "tests/core/imaging/SourceTestSupport.h"
#include "tests/core/stack/DocumentTestSupport.h"

namespace voxira::test {

class StackImageFiles : public SourceFiles {
protected:
    // A 3 x 2 image of 24 bits whose pixels all hold these three bytes.
    std::string uniformRgbTiff(const std::string& name, int r, int g, int b)
    {
        TiffLayout layout;
        layout.width = 3;
        layout.height = 2;
        layout.samples = 3;
        layout.photometric = PHOTOMETRIC_RGB;
        for (int i = 0; i < 6; ++i)
            layout.data.insert(layout.data.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                                   static_cast<uint8_t>(b)});
        return tiff(name, layout);
    }
    // Appends a slice whose source is the file.
    StackSlice* addFile(Stack& stack, const std::string& path)
    {
        ImageSourceFile source;
        source.setFilename(path);
        StackSlice* slice = addSlice(stack);
        slice->setImageSource(source);
        return slice;
    }
};

} // namespace voxira::test
