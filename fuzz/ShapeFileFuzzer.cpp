// The shape file readers on arbitrary text: the header's code picks the kind (curve, curve
// stack, quad mesh, vertex list, vertex stack, triangle mesh) and the last byte the element
// type. A shape that was read is written and read back.

#include <memory>
#include <sstream>

#include "core/geometry/Shape.h"
#include "fuzz/FuzzInput.h"

namespace {

template <class T> void loadAs(const std::string& file)
{
    using voxira::fuzz::acceptVoxiraErrors;
    acceptVoxiraErrors([&] {
        std::unique_ptr<voxira::Shape<T>> shape(voxira::Shape<T>::loadFile(file));
        std::ostringstream out;
        acceptVoxiraErrors([&] { shape->write(out); });
        std::unique_ptr<voxira::Shape<T>> again(shape->clone());
        std::istringstream in(out.str());
        again->read(in);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& file = voxira::fuzz::inputFile(data, size, "shape");
    using Load = void (*)(const std::string&);
#define VOXIRA_LOAD_AS(T) &loadAs<T>,
    static const Load loads[] = {VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_LOAD_AS)};
#undef VOXIRA_LOAD_AS
    constexpr std::size_t types = sizeof loads / sizeof loads[0];
    loads[size > 0 ? data[size - 1] % types : 0](file);
    return 0;
}
