// The stack file reader on arbitrary text, beside the images it may name: "a.tif" (a small
// grey TIFF), "b.img" (an IMG), "v.vm" (a voxel matrix of float), "cell/" with the example's
// names, and "pipe.tif", a named pipe that must be refused rather than waited on. What was
// read is written back and read again.

#include <sys/stat.h>

#include <vector>

#include "core/foundation/Exception.h"
#include "core/imaging/VoxelMatrix.h"
#include "core/stack/Stack.h"
#include "core/stack/StackReader.h"
#include "core/stack/StackWriter.h"
#include "fuzz/FuzzInput.h"
#include "tests/core/imaging/TiffTestSupport.h"

namespace {

using namespace voxira;

void writeImages(const std::string& dir)
{
    test::TiffLayout grey;
    grey.data = test::pattern(grey.rowBytes() * grey.height);
    if (!test::writeTiffFile(dir + "/a.tif", grey)) std::abort();
    std::filesystem::create_directories(dir + "/cell");
    if (!test::writeTiffFile(dir + "/cell/section1.tif", grey)) std::abort();
    std::vector<std::uint8_t> img(12 + 512 * 512, 7);
    img[0] = img[1] = img[2] = img[3] = '0';
    test::writeBytes(dir + "/b.img", img);
    VoxelMatrix<float> v(3, 2, 2);
    v.save(dir + "/v.vm", true);
    if (::mkfifo((dir + "/pipe.tif").c_str(), 0600) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        writeImages(fuzz::scratchDirectory());
        return true;
    }();
    static_cast<void>(ready);
    const std::string file = fuzz::inputFileNamed(data, size, "in.sdf");
    fuzz::acceptVoxiraErrors([&] {
        Stack stack;
        StackReader reader;
        if (!reader.read(stack, file) || reader.hasFailed()) return;
        const std::string copy = fuzz::scratchDirectory() + "/copy.sdf";
        if (!StackWriter().write(stack, copy)) return;
        Stack again;
        StackReader().read(again, copy);
    });
    return 0;
}
