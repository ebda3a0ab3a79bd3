#pragma once

#include <string>

namespace voxira {

// A file written next to its target and renamed over it only once complete, so that a
// failed write leaves the old file as it was. A target that is a symbolic link is followed
// to the file it names, which is the one replaced: the link stays. The replacement keeps the
// permission bits of the file it replaces and, where the process may set them, its owner and
// group. A target that is neither a regular file nor a directory (a device, a FIFO) is
// written in place: a stream that cannot seek gets the data at the commit.
class ReplacementFile {
public:
    // Creates the sibling, or opens the special file. A directory, an empty name, a loop of
    // links, an existing file that may not be written or a FIFO without a reader is refused:
    // getDescriptor() is then -1.
    explicit ReplacementFile(const std::string& target);
    ~ReplacementFile();

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int getDescriptor() const { return descriptor_; }
    const std::string& getTarget() const { return target_; }

    // Flushes the written data to the disk; true for a file that cannot be synchronised.
    bool sync() const;
    // Hands the descriptor to an owner that closes it (a stream buffer, a TIFF handle).
    void release() { owned_ = false; }
    // Closes the descriptor if still owned and renames the sibling over the target (or
    // copies the held data to a special file); false if any step fails, the sibling then
    // being removed.
    bool commit();

private:
    void openSibling(const std::string& file);
    void openSpecial();
    void closeSpecial();

    std::string target_;
    std::string file_;    // the file the sibling replaces: the target, or where its links end
    std::string sibling_; // empty when the target is written in place
    int descriptor_ = -1; // what the writer writes to
    int special_ = -1;    // an unseekable target, written from the buffer at the commit
    int buffer_ = -1;     // an unnamed temporary file that holds the data for special_
    bool owned_ = true;
    bool committed_ = false;
};

} // namespace voxira
