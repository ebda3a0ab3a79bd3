#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace voxira {

// Splits the text of a stack file into statements and their words, in place over one buffer
// of the whole file, so that reading a statement allocates nothing.
//
// A statement runs up to the end of the first line that holds a ";"; "#" starts a comment up
// to the end of its line; a line feed is dropped (it joins the words around it unless a blank
// separates them), every run of other blanks becomes one blank, leading and trailing blanks
// go, and the last character (the terminator) is removed. The words are the pieces between
// blanks, a piece that opens a double quote joined with the following ones up to the piece
// that closes it, and the outer quotes of a quoted word removed.
class StackFileScanner {
public:
    explicit StackFileScanner(std::string text) : buffer_(std::move(text)) {}

    // The next statement's words, viewing the buffer until the following call. False at the
    // end of the file, after a lone terminator (an empty statement) and after a statement that
    // the end cuts off (cutOffLine() then tells its first line). FileFormatError with "Not a
    // stack file (line N)" and no file name for a NUL byte or a statement beyond maxLength
    // characters.
    bool next(std::vector<std::string_view>& words);

    // The next statement when next() would give `keyword` and then only plain pairs "x,y"
    // (see plainInt): the pairs are appended to xy, x first, and true. False, with nothing
    // read and xy as it was, for any other statement and for a keyword without pairs.
    bool nextIntPairs(std::string_view keyword, std::vector<int>& xy);

    // Lines read so far: those of the statements returned, with the line of each terminator.
    int line() const { return line_; }
    // The length of the last statement's text (words and the blanks between them).
    std::size_t statementLength() const { return length_; }
    // The first line of a statement that the end of the file cut off, or 0.
    int cutOffLine() const { return cutOffLine_; }

    // The leading integer of the word as atoi reads it, saturated at the int range.
    static int toInt(std::string_view word);
    // The leading real of the word as strtod reads it in the C locale, whatever the process's
    // locale is: 0 without one, infinite beyond the double range.
    static double toReal(std::string_view word);
    // An optional "-" and one to nine digits at p: a value that toInt reads the same and that
    // cannot saturate. The end of the digits, or null when there are none or more than nine.
    static const char* plainInt(const char* p, const char* end, int& value);

    static constexpr std::size_t maxLength = std::size_t(64) << 20;

private:
    // The next statement when it is plain text that needs no rewriting; false, with nothing
    // read, otherwise.
    bool nextPlain(std::vector<std::string_view>& words);
    // Ends a plain statement whose terminator is at `terminator`, its text `length` long and
    // holding `lines` line feeds: true, the statement taken, when only blanks follow the
    // terminator up to the end of its line; false, nothing taken, otherwise.
    bool takePlain(std::size_t terminator, int lines, std::size_t length);

    std::string buffer_;
    std::size_t position_ = 0;
    int line_ = 0;
    std::size_t length_ = 0;
    int cutOffLine_ = 0;
    // Where the last statement's text holds a blank.
    std::vector<std::size_t> blanks_;
};

} // namespace voxira
