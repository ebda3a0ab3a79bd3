#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/stack/StackIO.h"

namespace voxira {

class Stack;
class StackFileScanner;
class StackReaderContext;

// Reads a stack file into a stack, statement by statement. A bad statement never stops the
// read: it becomes one message and the next statement follows. Only a file that cannot be
// opened, or one that is no stack file at all, is refused.
class StackReader : public StackIO {
public:
    // Thrown by the statement handlers and caught by read().
    class KeywordError {};  // no known keyword, or one without a handler
    class NumArgsError {};  // the wrong number of words
    class ContextError {};  // the object the statement applies to is not current
    class ArgValueError {}; // an argument names nothing that exists, or is out of range

    StackReader() = default;
    ~StackReader() override;

    // Adds what the file holds to the stack (".sdf" is appended unless the extension is
    // exactly "sdf"). False when the file cannot be opened; true otherwise, also when
    // statements failed: getMessages() then holds one message per failure, in file order,
    // and hasFailed() is nonzero when an image could not be used or the file is no stack
    // file (the read then ends at the damage).
    bool read(Stack& stack, const std::string& fileName);

    // Runs one statement, given as its words.
    void dispatch(const std::vector<std::string_view>& words, StackReaderContext& context);

    // The largest quad-mesh width and height of RESAMPLING, as the model editor offers: a
    // larger mesh makes rendering and export resample to millions of vertices per model.
    static constexpr int maxResampling = 1000;

private:
    // Reads and runs the scanner's next statement, a failure becoming its message (the file's
    // name is `name`); false at the end of the statements.
    bool readStatement(StackFileScanner& scanner, std::vector<std::string_view>& words,
                       StackReaderContext& context, const std::string& name);
    // The path of an image file named in a statement, by the file's version.
    std::string imagePath(const StackReaderContext& context, const std::string& name,
                          bool mayBeAbsolute) const;
    void readSlice(const std::vector<std::string_view>& words, StackReaderContext& context);
    // Reads the headers of the slices' files that are pending, several at once, and gives
    // each slice its source; a failure's message goes where the slice's statement left it.
    void readPendingImages(StackReaderContext& context);
    void readVoxelMatrixSlice(const std::vector<std::string_view>& words,
                              StackReaderContext& context);
    void readImage(const std::vector<std::string_view>& words, StackReaderContext& context);
    void readImagesPath(const std::vector<std::string_view>& words, StackReaderContext& context);
};

} // namespace voxira
