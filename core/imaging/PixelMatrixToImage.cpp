#include <cmath>
#include <type_traits>

#include "core/imaging/Image.h"
#include "core/imaging/PixelMatrix.h"

namespace voxira {

namespace {

// The byte of one element in the plain copy: the low 8 bits of its integer value. A floating
// value is truncated toward zero; an integer part outside -32768..32767, and NaN, give 0.
template <class T> inline unsigned char plainByte(T v)
{
    if constexpr (std::is_floating_point_v<T>) {
        const T t = std::trunc(v);
        if (!(t >= T(-32768) && t <= T(32767))) return 0;
        return static_cast<unsigned char>(static_cast<int>(t));
    } else {
        return static_cast<unsigned char>(v);
    }
}

// T(high - low) / (max - min) in the arithmetic of T; the caller ensures max != min.
template <class T> inline T scaleOf(T min, T max, unsigned char low, unsigned char high)
{
    const int span = int(high) - int(low);
    if constexpr (std::is_floating_point_v<T>)
        return T(span) / (max - min);
    else if constexpr (std::is_same_v<T, int>)
        // A difference beyond int wraps, and -1 would trap only for a dividend of INT_MIN.
        return span /
               static_cast<int>(static_cast<unsigned int>(max) - static_cast<unsigned int>(min));
    else
        return static_cast<T>(static_cast<T>(span) / (max - min));
}

// The pixel (low + step) mod 256, step = scale x (v - min), truncated toward zero for the
// floating types; NaN or a step beyond int counts as INT_MIN, whose low byte is 0.
template <class T> inline unsigned char steppedByte(T v, T min, T scale, unsigned char low)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<unsigned char>(low + detail::convertElement<int>(scale * (v - min)));
    } else if constexpr (std::is_same_v<T, int>) {
        const unsigned int d = static_cast<unsigned int>(v) - static_cast<unsigned int>(min);
        return static_cast<unsigned char>(low + static_cast<unsigned int>(scale) * d);
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        return static_cast<unsigned char>(low + static_cast<unsigned int>(scale) *
                                                    static_cast<unsigned int>(v - min));
    } else {
        return static_cast<unsigned char>(low + scale * (v - min));
    }
}

} // namespace

template <class T> void PixelMatrix<T>::getImage(Image& image) const
{
    const int rows = this->getRows(), cols = this->getCols();
    image.init(cols, rows, 8);
    unsigned char* data = image.getData();
    for (int i = 0; i < rows; ++i) {
        const T* src = (*this)[i].getData();
        unsigned char* dst = data + static_cast<std::size_t>(i) * cols;
        for (int j = 0; j < cols; ++j)
            dst[j] = plainByte(src[j]);
    }
}

template <class T>
void PixelMatrix<T>::getImage(Image& image, const T min, const T max, const unsigned char low,
                              const unsigned char high) const
{
    const int rows = this->getRows(), cols = this->getCols();
    image.init(cols, rows, 8);
    // With max <= min every value is at or below min or above it, and the scale is not needed.
    const T scale = max > min ? scaleOf(min, max, low, high) : T(0);
    unsigned char* data = image.getData();
    for (int i = 0; i < rows; ++i) {
        const T* src = (*this)[i].getData();
        unsigned char* dst = data + static_cast<std::size_t>(i) * cols;
        for (int j = 0; j < cols; ++j) {
            const T v = src[j];
            if (v <= min)
                dst[j] = low;
            else if (v >= max)
                dst[j] = high;
            else // NaN fails both tests and steps by nothing, giving low
                dst[j] = steppedByte(v, min, scale, low);
        }
    }
}

template <class T>
void PixelMatrix<T>::getImage(Image& image, const unsigned char low, const unsigned char high) const
{
    // The range comes first: an empty matrix is refused before the image is touched.
    const Vector<T> range = this->range();
    const T min = range[0], max = range[1];
    const int rows = this->getRows(), cols = this->getCols();
    image.init(cols, rows, 8);
    unsigned char* data = image.getData();
    if (max == min) { // every element equal: all low, without dividing
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                data[static_cast<std::size_t>(i) * cols + j] = low;
        return;
    }
    T scale = scaleOf(min, max, low, high);
    if constexpr (std::is_same_v<T, bool>) scale = scale != 0;
    for (int i = 0; i < rows; ++i) {
        const T* src = (*this)[i].getData();
        unsigned char* dst = data + static_cast<std::size_t>(i) * cols;
        for (int j = 0; j < cols; ++j)
            dst[j] = steppedByte(src[j], min, scale, low);
    }
}

#define VOXIRA_INSTANTIATE_PIXEL_MATRIX(T) template class PixelMatrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_PIXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_PIXEL_MATRIX

} // namespace voxira
