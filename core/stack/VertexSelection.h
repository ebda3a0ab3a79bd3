#pragma once

#include <vector>

namespace voxira {

// The selection of a model item: one bit per vertex, index 0 first, true when the vertex is
// selected. Positions outside the bits are refused with UsageError.
class VertexSelection {
public:
    VertexSelection() = default;

    // The number of bits.
    int getSize() const { return static_cast<int>(bits_.size()); }

    void setAll(bool value);
    void invert();
    // With exclusive, every bit is cleared first; then bit index becomes value.
    void select(bool value, int index, bool exclusive);
    bool isSelected(int index) const;
    // No bit set (also without bits).
    bool isEmpty() const;
    // Every bit set (also without bits).
    bool isFull() const;
    int getNumSelected() const;

    // A bit of the value before index (0 to size); later bits move up.
    void insert(int index, bool value);
    void erase(int index);
    // Bits first to last, both included.
    void erase(int first, int last);
    // For n >= 0 the number of bits becomes n; then every bit is cleared, whatever n was.
    void resize(int n);

private:
    void requirePosition(bool valid, const char* where) const;

    std::vector<bool> bits_;
};

} // namespace voxira
