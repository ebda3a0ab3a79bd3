#pragma once

#include <istream>
#include <locale>
#include <string>

namespace voxira {

// Reads the items of a shape-file section: header integers after a one-character marker, and
// coordinates. Every item is checked as it is read; a failure throws FileFormatError with the
// reader's where text, so no value that was not read is ever used. While the reader lives the
// stream reads in the classic locale with default flags and raises no stream exceptions; its
// own settings come back when the reader is destroyed.
class ShapeFileReader {
public:
    ShapeFileReader(std::istream& is, const std::string& where);
    ~ShapeFileReader();
    ShapeFileReader(const ShapeFileReader&) = delete;
    ShapeFileReader& operator=(const ShapeFileReader&) = delete;

    // A marker (any non-blank character) and a decimal integer.
    int readHeader();
    // A header integer that must not be negative.
    int readCount();
    // A space dimension: a count up to maxDimension; a larger one is refused with its line.
    int readDimension();
    // Refuses n vertices of d coordinates when the rest of a seekable input is too short to
    // hold them (each coordinate takes a character and a separator). Vertices without
    // coordinates are allowed as many as there are characters left; on an input of unknown
    // length they are refused.
    void requireRoom(int n, int d);
    // Refuses objects whose storage beyond their coordinates (about `bytes` each) would bring
    // what this reader has let its caller commit above memoryPerInputByte bytes per byte of
    // the whole input, or above minimumMemoryBudget for a small one. Vertices without
    // coordinates or empty layers cost memory but almost no input; a seekable input is
    // checked before anything is allocated, one of unknown length is not.
    void requireMemory(long long count, long long bytes);
    // One coordinate; an int coordinate with a fractional part is refused.
    template <class T> T readValue();
    // A vertex number without a marker: a decimal integer from 0 to count - 1.
    int readIndex(int count);

    // The workbench uses 2 and 3; a larger dimension is no shape file of ours.
    static constexpr int maxDimension = 4096;
    static constexpr long long memoryPerInputByte = 24;
    static constexpr long long minimumMemoryBudget = 64LL << 20;
    // Storage beyond the coordinates: a vertex slot (its vector, the pointer to it and its
    // index), a layer of a vertex stack, a triangle.
    static constexpr long long vertexBytes = 64;
    static constexpr long long layerBytes = 256;
    static constexpr long long triangleBytes = 64;

private:
    template <class U> U readItem(const char* what);
    [[noreturn]] void fail(const char* what) const;
    // Characters left in the input, or -1 when the stream cannot tell.
    long long remaining();
    // Characters in the whole input, or -1 when the stream cannot tell.
    long long inputSize();
    // The bytes from the current position (or from the start) to the end, the position kept;
    // -1 when the stream cannot seek.
    long long bytesFrom(bool fromHere);
    // The line of the current position (1 for the first), or 0 when the stream cannot tell.
    long long currentLine();

    std::istream& is_;
    std::string where_;
    std::ios_base::iostate mask_;
    std::ios_base::fmtflags flags_;
    std::locale locale_;
    long long committed_ = 0;
};

} // namespace voxira
