#pragma once

#include <sstream>
#include <streambuf>
#include <string>

#include "core/geometry/Shape.h"

namespace voxira::test {

// The shape-file section a shape writes.
template <class T> std::string written(const Shape<T>& shape)
{
    std::ostringstream os;
    shape.write(os);
    return os.str();
}

// Every write fails: the stream goes bad at its first character.
class FailingBuffer : public std::streambuf {
protected:
    int overflow(int) override { return traits_type::eof(); }
};

// Input that cannot tell its length: no seeking.
class UnseekableBuffer : public std::streambuf {
public:
    explicit UnseekableBuffer(const std::string& text) : text_(text)
    {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

private:
    std::string text_;
};

} // namespace voxira::test
