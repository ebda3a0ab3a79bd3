// The voxel-matrix loader on arbitrary bytes: both layouts, the header alone and the load
// from an open stream. The last byte picks the element type, so that an input costs one
// type's loads rather than nine.

#include <fstream>

#include "core/imaging/VoxelMatrix.h"
#include "fuzz/FuzzInput.h"

namespace {

template <class T> void loadAs(const std::string& file)
{
    using voxira::fuzz::acceptVoxiraErrors;
    acceptVoxiraErrors([&] { voxira::VoxelMatrix<T> v(file); });
    acceptVoxiraErrors([&] {
        voxira::VoxelMatrix<T> v;
        v.loadHeader(file);
    });
    acceptVoxiraErrors([&] {
        // The stream form starts after the three marker words.
        std::ifstream in(file, std::ios::binary);
        in.seekg(12);
        voxira::VoxelMatrix<T> v;
        if (in) v.load(in);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& file = voxira::fuzz::inputFile(data, size, "vm");
    using Load = void (*)(const std::string&);
#define VOXIRA_LOAD_AS(T) &loadAs<T>,
    static const Load loads[] = {VOXIRA_FOR_EACH_VOXEL_TYPE(VOXIRA_LOAD_AS)};
#undef VOXIRA_LOAD_AS
    constexpr std::size_t types = sizeof loads / sizeof loads[0];
    loads[size > 0 ? data[size - 1] % types : 0](file);
    return 0;
}
