/*
 * Keeps one bool per vertex in a vector<bool>. Each indexed call checks its position against the
 * current size and throws UsageError, naming the calling function, when the check fails. Insert
 * and erase shift the later bits, so positions stay matched to the vertex list.
 */
#include "core/stack/VertexSelection.h"

#include <algorithm>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {
const char* const badPosition = "Position out of range";
} // namespace

// Throws only when the caller's range check failed; where gives the function named in the message.
void VertexSelection::requirePosition(bool valid, const char* where) const
{
    if (!valid) throwError<UsageError>(where, badPosition);
}

void VertexSelection::setAll(bool value)
{
    std::fill(bits_.begin(), bits_.end(), value);
}

void VertexSelection::invert()
{
    bits_.flip();
}

void VertexSelection::select(bool value, int index, bool exclusive)
{
    requirePosition(index >= 0 && index < getSize(), "void VertexSelection::select(bool,int,bool)");
    if (exclusive) setAll(false);
    bits_[index] = value;
}

bool VertexSelection::isSelected(int index) const
{
    requirePosition(index >= 0 && index < getSize(), "bool VertexSelection::isSelected(int) const");
    return bits_[index];
}

bool VertexSelection::isEmpty() const
{
    return std::none_of(bits_.begin(), bits_.end(), [](bool b) { return b; });
}

bool VertexSelection::isFull() const
{
    return std::all_of(bits_.begin(), bits_.end(), [](bool b) { return b; });
}

int VertexSelection::getNumSelected() const
{
    return static_cast<int>(std::count(bits_.begin(), bits_.end(), true));
}

void VertexSelection::insert(int index, bool value)
{
    // Unlike the other calls, index may equal the size, which appends: 4 bits accept 0 to 4.
    requirePosition(index >= 0 && index <= getSize(), "void VertexSelection::insert(int,bool)");
    bits_.insert(bits_.begin() + index, value);
}

void VertexSelection::erase(int index)
{
    requirePosition(index >= 0 && index < getSize(), "void VertexSelection::erase(int)");
    bits_.erase(bits_.begin() + index);
}

void VertexSelection::erase(int first, int last)
{
    // first may equal last, which erases a single bit; with no bits every range is refused.
    requirePosition(first >= 0 && first <= last && last < getSize(),
                    "void VertexSelection::erase(int,int)");
    // last is inclusive, hence the +1: erase(2, 4) on 6 bits removes bits 2, 3 and 4 and leaves 3.
    bits_.erase(bits_.begin() + first, bits_.begin() + last + 1);
}

void VertexSelection::resize(int n)
{
    // The cast is reached only for non-negative n, so it cannot wrap to a huge size.
    if (n >= 0) bits_.resize(static_cast<std::vector<bool>::size_type>(n));
    setAll(false);
}

} // namespace voxira
