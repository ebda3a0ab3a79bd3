#pragma once

#include <ostream>
#include <string>

#include "core/stack/StackIO.h"

namespace voxira {

class Stack;

// Saves a whole stack as one stack file: the header, then the slices, the models with their
// items, the poses and the standard images with their calibration curves. The file is
// written next to its target and put in its place only when complete, so a failed save
// leaves the previous file as it was.
class StackWriter : public StackIO {
public:
    StackWriter() = default;
    ~StackWriter() override;

    // True when the whole file was written and put in place; false when it could not be
    // opened, written or closed. The name is used as given. Exceptions of the document (a
    // slice without image source) pass through, the previous file kept.
    bool write(const Stack& stack, const std::string& fileName);
    // Why the last write returned false, in the system's words ("No space left on device");
    // empty when it succeeded or no reason is known.
    std::string getReason() const;

private:
    void writeHeader(const Stack& stack, std::ostream& os) const;
    void writeSlices(const Stack& stack, const std::string& stackDirectory, std::ostream& os) const;
    void writeModels(const Stack& stack, std::ostream& os) const;
    void writePoses(const Stack& stack, std::ostream& os) const;
    void writeStandardImages(const Stack& stack, std::ostream& os) const;

    int error_ = 0;
};

} // namespace voxira
