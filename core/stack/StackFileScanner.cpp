#include "core/stack/StackFileScanner.h"

#include <array>
#include <charconv>
#include <climits>
#include <system_error>

#include <locale.h>
#include <stdlib.h>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

const char* const nextWhere = "bool StackFileScanner::next(vector<string_view>&)";

// The characters that the statement loop tells apart; the rest are ordinary. Those above
// LineFeed do not end a comment.
enum class CharClass : unsigned char { Nul, LineFeed, Ordinary, Blank, Hash, Semicolon };

constexpr std::array<CharClass, 256> charClasses = [] {
    std::array<CharClass, 256> classes{};
    for (auto& c : classes)
        c = CharClass::Ordinary;
    classes[0] = CharClass::Nul;
    classes['\n'] = CharClass::LineFeed;
    for (unsigned char c : {' ', '\t', '\v', '\f', '\r'})
        classes[c] = CharClass::Blank;
    classes['#'] = CharClass::Hash;
    classes[';'] = CharClass::Semicolon;
    return classes;
}();

CharClass charClass(char c)
{
    return charClasses[static_cast<unsigned char>(c)];
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[noreturn]] void notAStackFile(int line)
{
    throwFileError<FileFormatError>(nextWhere, "",
                                    formatMessage("Not a stack file (line %d)", line));
}

// strtod in the C locale, whatever the process's locale is; other threads are not disturbed.
double strtodC(std::string_view word)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string text(word);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

} // namespace

bool StackFileScanner::next(std::vector<std::string_view>& words)
{
    words.clear();
    blanks_.clear();
    length_ = 0;
    // The statement's text is written over the characters already read, which it never
    // outgrows: every blank or character it keeps was read, and dropped ones leave room.
    char* const data = buffer_.data();
    const std::size_t end = buffer_.size();
    const std::size_t start = position_;
    std::size_t p = position_;
    std::size_t w = position_;
    std::size_t raw = 0; // characters of the statement, blanks included, comments not
    bool terminated = false;
    bool comment = false;
    bool blank = false;
    int firstLine = 0;
    while (p != end) {
        const char c = data[p++];
        const CharClass kind = charClass(c);
        if (kind == CharClass::Nul) notAStackFile(line_ + 1);
        if (kind == CharClass::LineFeed) {
            ++line_;
            comment = false;
            if (terminated) break;
            continue;
        }
        if (comment) {
            // The rest of the comment, up to its line feed or a NUL byte.
            while (p != end && charClass(data[p]) > CharClass::LineFeed)
                ++p;
            continue;
        }
        if (kind == CharClass::Hash) {
            comment = true;
            continue;
        }
        if (kind == CharClass::Blank) {
            if (++raw > maxLength) notAStackFile(firstLine);
            blank = true;
            continue;
        }
        if (kind == CharClass::Semicolon) terminated = true;
        if (firstLine == 0) firstLine = line_ + 1;
        if (blank && w != start) {
            blanks_.push_back(w - start);
            data[w++] = ' ';
        }
        blank = false;
        data[w++] = c;
        // The run of ordinary characters that follows is copied at once.
        std::size_t run = 1;
        while (p != end && charClass(data[p]) == CharClass::Ordinary) {
            data[w++] = data[p++];
            ++run;
        }
        raw += run;
        if (raw > maxLength) notAStackFile(firstLine);
    }
    position_ = p;
    if (!terminated) {
        cutOffLine_ = firstLine;
        return false;
    }
    if (w != start) --w; // the terminator
    const std::string_view text(data + start, w - start);
    length_ = text.size();
    if (text.empty()) return false;

    // The pieces end at the blanks written above, the only ones in the text (the last one
    // stays before the terminator, so inside it). A quoted word's pieces lie one blank apart,
    // so the joined word is the stretch from its first piece to its last.
    const std::size_t n = text.size();
    bool open = false; // the last word is a quoted string still open
    std::size_t wordStart = 0;
    std::size_t s = 0;
    for (std::size_t k = 0; k <= blanks_.size(); ++k) {
        const std::size_t e = k < blanks_.size() ? blanks_[k] : n;
        const std::size_t piece = e - s;
        if (open) {
            words.back() = text.substr(wordStart, e - wordStart);
            open = piece == 0 || text[e - 1] != '"';
        } else {
            wordStart = s;
            words.push_back(text.substr(s, piece));
            open = piece > 0 && text[s] == '"' && text[e - 1] != '"';
        }
        s = e + 1;
    }
    for (std::string_view& word : words)
        if (!word.empty() && word.front() == '"' && word.back() == '"')
            word = word.size() == 1 ? std::string_view() : word.substr(1, word.size() - 2);
    return true;
}

int StackFileScanner::toInt(std::string_view word)
{
    std::size_t i = 0;
    while (i < word.size() && isBlank(word[i]))
        ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    long long value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = value * 10 + (word[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double StackFileScanner::toReal(std::string_view word)
{
    // from_chars reads a plain decimal number as strtod does, correctly rounded. What it reads
    // otherwise goes to strtod itself: a leading "+" or blank, infinities and NaN, hexadecimal
    // numbers (from_chars stops at their "x"), values out of range and words without a number.
    const char* const first = word.data();
    const char* const last = first + word.size();
    const char* digit = first != last && *first == '-' ? first + 1 : first;
    if (digit != last && ((*digit >= '0' && *digit <= '9') || *digit == '.')) {
        double value = 0.0;
        const auto [stop, ec] = std::from_chars(first, last, value, std::chars_format::general);
        if (ec == std::errc() && (stop == last || (*stop != 'x' && *stop != 'X'))) return value;
    }
    return strtodC(word);
}

} // namespace voxira
