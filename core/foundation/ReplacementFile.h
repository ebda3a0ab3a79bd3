#pragma once

#include <string>

namespace voxira {

// A file written next to its target and renamed over it only once complete, so that a
// failed write leaves the old file as it was. A target that is a symbolic link is followed
// to the file it names, which is the one replaced: the link stays. The replacement keeps the
// permission bits of the file it replaces and, where the process may set them, its owner and
// group. A target that is neither a regular file nor a directory (a device, a FIFO) is
// written in place: a stream that cannot seek gets the data at the commit.
//
// Where the filesystem allows, the data goes to an unnamed file in the target's folder that
// gets a name only for the final rename, so a process killed while writing leaves nothing.
// Elsewhere, and in the moment between naming and rename, the file is a sibling named
// "<target>.<pid>.<n>.tmp" that holds a lock while its writer lives; the next save of the
// same target removes every such sibling whose lock is free.
class ReplacementFile {
public:
    // Creates the sibling, or opens the special file. A directory, an empty name, a loop of
    // links, an existing file that may not be written or a FIFO without a reader is refused:
    // getDescriptor() is then -1.
    explicit ReplacementFile(const std::string& target);
    ~ReplacementFile();

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The file a save of `target` writes: where its chain of links ends, each relative link
    // read against its own folder; the target itself when it is no link; empty for a loop.
    static std::string writtenFile(const std::string& target);

    bool isOpen() const { return descriptor_ >= 0; }
    int getDescriptor() const { return descriptor_; }
    const std::string& getTarget() const { return target_; }
    // The errno of the first step that failed (making the file, synchronising, closing,
    // renaming); 0 when none did.
    int getError() const { return error_; }
    // Keeps the errno of a failure seen by the writer, unless an earlier one is kept.
    void setError(int error)
    {
        if (error_ == 0) error_ = error;
    }

    // Flushes the written data to the disk; true for a file that cannot be synchronised.
    bool sync();
    // Hands the descriptor to an owner that closes it (a stream buffer, a TIFF handle).
    void release() { owned_ = false; }
    // Closes the descriptor if still owned and renames the sibling over the target (or
    // copies the held data to a special file); false if any step fails, the sibling then
    // being removed.
    bool commit();

private:
    void openSibling(const std::string& file);
    bool openUnnamed(const std::string& folder);
    bool openNamed(const std::string& file);
    bool nameUnnamed();
    void openSpecial();
    void closeSpecial();

    std::string target_;
    std::string file_;    // the file the sibling replaces: the target, or where its links end
    std::string sibling_; // empty when the target is written in place
    int descriptor_ = -1; // what the writer writes to
    int special_ = -1;    // an unseekable target, written from the buffer at the commit
    int buffer_ = -1;     // an unnamed temporary file that holds the data for special_
    int lock_ = -1;       // shares the sibling's open file and its lock until the rename
    bool unnamed_ = false; // the sibling has no name yet
    bool owned_ = true;
    bool committed_ = false;
    int error_ = 0;
};

} // namespace voxira
