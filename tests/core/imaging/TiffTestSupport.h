#pragma once

// Fixture helpers for the image file tests: a fresh temporary directory,
// TIFF files made with libtiff, hand-made TIFF bytes for damaged files.

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace voxira::test {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// n bytes of a pattern that differs from row to row and sample to sample.
inline std::vector<uint8_t> pattern(size_t n, unsigned seed = 11)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 37 + seed + i / 7);
    return v;
}

struct TiffLayout {
    uint32_t width = 4;
    uint32_t height = 3;
    uint16_t samples = 1;
    uint16_t bits = 8;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = 0; // 0: one row per strip
    const char* mode = "w";    // "wb" big-endian, "wl" little-endian
    std::optional<float> xResolution;
    std::optional<float> yResolution;
    std::vector<uint16_t> colormap; // 2^bits red values, then green, then blue
    bool extraAlpha = false;
    // Rows as the reader delivers them (16-bit samples in host order);
    // for separate planes, plane after plane.
    std::vector<uint8_t> data;

    size_t rowBytes() const
    {
        const size_t perPixel = planar == PLANARCONFIG_SEPARATE ? 1 : samples;
        return (static_cast<size_t>(width) * perPixel * bits + 7) / 8;
    }
};

// Writes the layout through libtiff; false when libtiff refuses.
inline bool writeTiffFile(const std::string& path, const TiffLayout& s)
{
    TIFF* tif = TIFFOpen(path.c_str(), s.mode);
    if (!tif) return false;
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.samples) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bits) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, s.planar) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip ? s.rowsPerStrip : 1u);
    if (s.extraAlpha) {
        const uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
        ok = ok && TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (s.xResolution) ok = ok && TIFFSetField(tif, TIFFTAG_XRESOLUTION, *s.xResolution);
    if (s.yResolution) ok = ok && TIFFSetField(tif, TIFFTAG_YRESOLUTION, *s.yResolution);
    if (!s.colormap.empty()) {
        const size_t n = s.colormap.size() / 3;
        ok = ok && TIFFSetField(tif, TIFFTAG_COLORMAP, s.colormap.data(), s.colormap.data() + n,
                                s.colormap.data() + 2 * n);
    }
    const size_t row = s.rowBytes();
    const uint16_t planes = s.planar == PLANARCONFIG_SEPARATE ? s.samples : 1;
    std::vector<uint8_t> buffer(row);
    for (uint16_t p = 0; ok && p < planes; ++p)
        for (uint32_t r = 0; ok && r < s.height; ++r) {
            const size_t at = (static_cast<size_t>(p) * s.height + r) * row;
            std::copy(s.data.begin() + at, s.data.begin() + at + row, buffer.begin());
            ok = TIFFWriteScanline(tif, buffer.data(), r, p) >= 0;
        }
    TIFFClose(tif);
    return ok;
}

// Single values of a hand-made IFD entry.
struct IfdEntry {
    uint16_t tag;
    uint16_t type; // 3 SHORT, 4 LONG
    uint32_t value;
};

// A little-endian TIFF: header, one IFD of the entries (sorted by the
// caller), a StripOffsets entry pointing at `data` when stripOffsets is set,
// then the data.
inline std::vector<uint8_t> craftTiff(std::vector<IfdEntry> entries,
                                      const std::vector<uint8_t>& data, bool stripOffsets = true)
{
    auto put16 = [](std::vector<uint8_t>& b, uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](std::vector<uint8_t>& b, uint32_t v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    const size_t count = entries.size() + (stripOffsets ? 1 : 0);
    const uint32_t dataOffset = static_cast<uint32_t>(8 + 2 + 12 * count + 4);
    if (stripOffsets) {
        entries.push_back({TIFFTAG_STRIPOFFSETS, 4, dataOffset});
        std::sort(entries.begin(), entries.end(),
                  [](const IfdEntry& a, const IfdEntry& b) { return a.tag < b.tag; });
    }
    std::vector<uint8_t> b = {'I', 'I', 42, 0};
    put32(b, 8);
    put16(b, static_cast<uint32_t>(entries.size()));
    for (const IfdEntry& e : entries) {
        put16(b, e.tag);
        put16(b, e.type);
        put32(b, 1);
        if (e.type == 3) {
            put16(b, e.value);
            put16(b, 0);
        } else {
            put32(b, e.value);
        }
    }
    put32(b, 0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The entries of an uncompressed single-strip image.
inline std::vector<IfdEntry> stripEntries(uint32_t width, uint32_t height, uint16_t samples,
                                          uint16_t bits, uint16_t photometric, uint32_t byteCount)
{
    return {
        {TIFFTAG_IMAGEWIDTH, 4, width},        {TIFFTAG_IMAGELENGTH, 4, height},
        {TIFFTAG_BITSPERSAMPLE, 3, bits},      {TIFFTAG_COMPRESSION, 3, COMPRESSION_NONE},
        {TIFFTAG_PHOTOMETRIC, 3, photometric}, {TIFFTAG_SAMPLESPERPIXEL, 3, samples},
        {TIFFTAG_ROWSPERSTRIP, 4, height},     {TIFFTAG_STRIPBYTECOUNTS, 4, byteCount},
    };
}

} // namespace voxira::test
