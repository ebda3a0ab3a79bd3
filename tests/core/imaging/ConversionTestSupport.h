#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/imaging/Colormap.h"
#include "core/imaging/Image.h"

namespace voxira::test {

// An image of the given geometry whose buffer starts with the given bytes, the rest 0.
inline Image imageOf(int cols, int rows, int depth, std::initializer_list<int> bytes)
{
    Image image(cols, rows, depth);
    image.clear();
    unsigned char* data = image.getData();
    int k = 0;
    for (int b : bytes)
        data[k++] = static_cast<unsigned char>(b);
    return image;
}

// A 16-bit image of the given samples (host order).
inline Image image16(int cols, int rows, std::initializer_list<int> samples)
{
    Image image(cols, rows, 16);
    int k = 0;
    for (int s : samples) {
        const std::uint16_t v = static_cast<std::uint16_t>(s);
        std::memcpy(image.getData() + 2 * k++, &v, sizeof v);
    }
    return image;
}

inline std::vector<int> bytesOf(const Image& image)
{
    const unsigned char* data = image.getData();
    return std::vector<int>(data, data + image.getSize());
}

inline std::vector<int> samplesOf(const Image& image)
{
    std::vector<int> r;
    for (int k = 0; k < image.getSize() / 2; ++k) {
        std::uint16_t v;
        std::memcpy(&v, image.getData() + 2 * k, sizeof v);
        r.push_back(v);
    }
    return r;
}

using Rgb = std::array<int, 3>;

// A colormap of exactly these (red, green, blue) entries.
inline Colormap makeMap(const std::vector<Rgb>& entries)
{
    Colormap map(static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        map.getRed()[i] = static_cast<unsigned char>(entries[i][0]);
        map.getGreen()[i] = static_cast<unsigned char>(entries[i][1]);
        map.getBlue()[i] = static_cast<unsigned char>(entries[i][2]);
    }
    return map;
}

// A colormap of `size` entries, entry i = (i, 2i + 1, 255 - i) modulo 256, with the listed
// entries overridden as {index, red, green, blue}.
inline Colormap colormapOf(int size, std::initializer_list<std::initializer_list<int>> entries = {})
{
    Colormap map(size);
    for (int i = 0; i < size; ++i) {
        map.getRed()[i] = static_cast<unsigned char>(i);
        map.getGreen()[i] = static_cast<unsigned char>(2 * i + 1);
        map.getBlue()[i] = static_cast<unsigned char>(255 - i);
    }
    for (const auto& entry : entries) {
        const int* e = entry.begin();
        map.getRed()[e[0]] = static_cast<unsigned char>(e[1]);
        map.getGreen()[e[0]] = static_cast<unsigned char>(e[2]);
        map.getBlue()[e[0]] = static_cast<unsigned char>(e[3]);
    }
    return map;
}

} // namespace voxira::test
