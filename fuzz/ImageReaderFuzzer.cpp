// The image reader on arbitrary bytes: the format is sniffed from the first bytes, TIFF
// through libtiff and IMG behind its "0000" marker (the file is named *.img for it).

#include "core/imaging/Image.h"
#include "core/imaging/ImageReader.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& file = voxira::fuzz::inputFile(data, size, "img");
    voxira::fuzz::acceptVoxiraErrors([&] {
        voxira::ImageHeader header;
        voxira::ImageReader().readHeader(header, file);
    });
    voxira::fuzz::acceptVoxiraErrors([&] {
        voxira::Image image;
        voxira::ImageReader().read(image, file);
    });
    return 0;
}
