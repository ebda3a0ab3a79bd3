#include "core/stack/StackFileScanner.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <system_error>

#include <emmintrin.h>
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

// The first position from p on whose character is not ordinary, or end; sixteen characters
// are tested at once.
inline __attribute__((always_inline)) std::size_t ordinaryRunEnd(const char* data, std::size_t p,
                                                                 std::size_t end)
{
    // The blanks other than " " and the line feed are the characters 9 to 13.
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i controls = _mm_set1_epi8('\r' - '\t');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i hash = _mm_set1_epi8('#');
    const __m128i semicolon = _mm_set1_epi8(';');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        const __m128i shifted = _mm_sub_epi8(chunk, tab);
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(shifted, controls), shifted),
                                           _mm_cmpeq_epi8(chunk, space));
        const __m128i marks = _mm_or_si128(
            _mm_or_si128(blank, _mm_cmpeq_epi8(chunk, _mm_setzero_si128())),
            _mm_or_si128(_mm_cmpeq_epi8(chunk, hash), _mm_cmpeq_epi8(chunk, semicolon)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(marks));
        if (mask != 0) return p + static_cast<std::size_t>(__builtin_ctz(mask));
        p += 16;
    }
    while (p != end && charClass(data[p]) == CharClass::Ordinary)
        ++p;
    return p;
}

// The first character from p on that is neither a blank nor a line feed, or end; counts the
// line feeds passed and sets blank when a blank was among them.
inline const char* separatorEnd(const char* p, const char* end, int& lines, bool& blank)
{
    for (; p != end; ++p) {
        const CharClass kind = charClass(*p);
        if (kind == CharClass::Blank)
            blank = true;
        else if (kind == CharClass::LineFeed)
            ++lines;
        else
            break;
    }
    return p;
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

bool StackFileScanner::nextPlain(std::vector<std::string_view>& words)
{
    // Words between runs of blanks and line feeds, none quoted over a blank, then the
    // terminator and the end of its line: the words are read where they lie, as the general
    // rules would give them. Anything else (a comment, a NUL byte, a quoted string with
    // blanks, a line feed joining two words, a blank before the terminator, more text after
    // it) is left to the general rules, nothing changed.
    words.clear();
    const char* const data = buffer_.data();
    const std::size_t end = buffer_.size();
    std::size_t p = position_;
    int lines = 0;
    std::size_t length = 0;
    for (;;) {
        bool blank = false;
        p = static_cast<std::size_t>(separatorEnd(data + p, data + end, lines, blank) - data);
        if (p == end) return false;
        if (data[p] == ';') {
            if (words.empty() || blank) return false;
            break;
        }
        if (!words.empty() && !blank) return false;
        const std::size_t first = p;
        p = ordinaryRunEnd(data, p, end);
        if (p == first) return false;
        std::string_view word(data + first, p - first);
        length += word.size() + (words.empty() ? 0 : 1);
        if (word.front() == '"') {
            if (word.size() == 1 || word.back() != '"') return false;
            word = word.substr(1, word.size() - 2);
        }
        words.push_back(word);
        if (p != end && data[p] == ';') break;
    }
    return takePlain(p, lines, length);
}

bool StackFileScanner::takePlain(std::size_t terminator, int lines, std::size_t length)
{
    // The terminator, then blanks up to the end of its line.
    const std::size_t end = buffer_.size();
    std::size_t p = terminator + 1;
    while (p != end && charClass(buffer_[p]) == CharClass::Blank)
        ++p;
    if (p == end || buffer_[p] != '\n' || p - position_ > maxLength) return false;
    position_ = p + 1;
    line_ += lines + 1;
    length_ = length;
    return true;
}

bool StackFileScanner::nextIntPairs(std::string_view keyword, std::vector<int>& xy)
{
    // The rules of nextPlain, with each word read as a pair where it lies.
    const char* const data = buffer_.data();
    const char* const end = data + buffer_.size();
    const char* const start = data + position_;
    int lines = 0;
    bool leadingBlank = false;
    const char* p = separatorEnd(start, end, lines, leadingBlank);
    if (static_cast<std::size_t>(end - p) <= keyword.size() ||
        std::memcmp(p, keyword.data(), keyword.size()) != 0)
        return false;
    p += keyword.size();
    const std::size_t kept = xy.size();
    std::size_t length = keyword.size();
    for (;;) {
        // Words are apart only where a blank lies between them.
        bool blank = false;
        p = separatorEnd(p, end, lines, blank);
        const char* const first = p;
        int x = 0;
        int y = 0;
        const char* q = blank ? plainInt(p, end, x) : nullptr;
        q = q && q != end && *q == ',' ? plainInt(q + 1, end, y) : nullptr;
        const CharClass after = q && q != end ? charClass(*q) : CharClass::Ordinary;
        if (after != CharClass::Blank && after != CharClass::LineFeed &&
            after != CharClass::Semicolon) {
            xy.resize(kept);
            return false;
        }
        p = q;
        xy.push_back(x);
        xy.push_back(y);
        length += 1 + static_cast<std::size_t>(p - first);
        if (*p == ';') break;
    }
    if (takePlain(static_cast<std::size_t>(p - data), lines, length)) return true;
    xy.resize(kept);
    return false;
}

bool StackFileScanner::next(std::vector<std::string_view>& words)
{
    if (nextPlain(words)) return true;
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
        // The run of ordinary characters that follows is moved at once, and only once a
        // dropped character has opened a gap.
        const std::size_t stop = ordinaryRunEnd(data, p, end);
        const std::size_t run = stop - p;
        if (w != p) std::memmove(data + w, data + p, run);
        w += run;
        p = stop;
        raw += run + 1;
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

const char* StackFileScanner::plainInt(const char* p, const char* end, int& value)
{
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const first = p;
    unsigned v = 0;
    for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10u;
         ++p)
        v = v * 10u + digit;
    if (p == first || p - first > 9) return nullptr;
    value = negative ? -static_cast<int>(v) : static_cast<int>(v);
    return p;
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
