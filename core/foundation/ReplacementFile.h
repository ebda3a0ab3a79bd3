#pragma once

#include <string>

namespace voxira {

// A file written next to its target and renamed over it only once complete, so that a
// failed write leaves the old file as it was. The replacement keeps the permission bits of
// the file it replaces.
class ReplacementFile {
public:
    // Creates the sibling. A directory, an empty name or an existing file that may not be
    // written is refused: getDescriptor() is then -1.
    explicit ReplacementFile(const std::string& target);
    ~ReplacementFile();

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int getDescriptor() const { return descriptor_; }
    const std::string& getTarget() const { return target_; }

    // Flushes the written data to the disk.
    bool sync() const;
    // Hands the descriptor to an owner that closes it (a stream buffer, a TIFF handle).
    void release() { owned_ = false; }
    // Closes the descriptor if still owned and renames the sibling over the target;
    // false if either fails, the sibling then being removed.
    bool commit();

private:
    std::string target_;
    std::string sibling_;
    int descriptor_ = -1;
    bool owned_ = true;
    bool committed_ = false;
};

} // namespace voxira
