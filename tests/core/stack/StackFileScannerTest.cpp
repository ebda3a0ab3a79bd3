/*
 * Checks StackFileScanner against a reference splitter that reads a stream byte by byte. The
 * reference is used in three ways: its statements, words, line counts, lengths, messages and
 * errors must equal the scanner's for every text from lexicalTexts plus a large written stack.
 * nextIntPairs must agree with plain word splitting on MODELITEMDATA statements. StackReader::read
 * must give the same messages and written file as a dispatch loop driven by the reference. A
 * further test compares toReal with strtod_l in the C locale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <locale.h>
#include <stdlib.h>

#include "core/foundation/Exception.h"
#include "core/foundation/Paths.h"
#include "core/stack/StackFileScanner.h"
#include "core/stack/StackReaderContext.h"
#include "tests/core/stack/StackFileTestSupport.h"

namespace voxira::test {
namespace {

// --- The reader's statement routine before it read in place, kept as the reference ---

bool referenceIsBlank(int c)
{
    // The six characters isspace accepts in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct ReferenceCutOff {
    int line;
};

// One statement's text, blanks collapsed and the terminator removed; empty at the end.
std::string referenceStatement(std::istream& in, int& line, std::vector<std::string>& messages)
{
    std::string raw;
    bool terminated = false;
    bool comment = false;
    int firstLine = 0;
    // Bytes come straight from the buffer, so the stream's state is not updated; eofbit is set by
    // hand below so that the callers' `while (in)` loops stop.
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            break;
        }
        // A NUL byte is rejected before the comment check, so one inside a comment fails too; line
        // + 1 is the 1-based line of the NUL.
        if (c == 0)
            throwFileError<FileFormatError>("", "",
                                            formatMessage("Not a stack file (line %d)", line + 1));
        // A line feed ends a comment but ends the statement only once a ';' has been seen. Text
        // after the ';' on the same line stays in the statement, and the line feed itself is
        // dropped, so "PIXWIDTH\n3;" reads as "PIXWIDTH3".
        if (c == '\n') {
            ++line;
            comment = false;
            if (terminated) break;
            continue;
        }
        // Everything from '#' to the line feed is skipped, including a ';' or a quote; '#' starts
        // a comment even inside quotes, so "STACK \"a#b\";" has no terminator on its line.
        if (comment) continue;
        if (c == '#') {
            comment = true;
            continue;
        }
        // Once set, the flag stays set, so later ';' bytes on the same line are kept as text.
        if (c == ';') terminated = true;
        // firstLine is the 1-based line of the first non-blank byte and stays 0 while only blanks
        // were read; it numbers both error messages.
        if (firstLine == 0 && !referenceIsBlank(c)) firstLine = line + 1;
        raw += static_cast<char>(c);
        // The limit counts raw bytes, blanks included, before they are collapsed.
        if (raw.size() > StackFileScanner::maxLength)
            throwFileError<FileFormatError>("", "",
                                            formatMessage("Not a stack file (line %d)", firstLine));
    }
    // At end of input without a ';', a non-blank remainder adds the cut-off message; either way
    // the empty result tells the caller to stop.
    if (!terminated) {
        if (firstLine != 0)
            messages.push_back(formatMessage(
                "Statement not terminated at the end of the file (line %d)", firstLine));
        return {};
    }
    // Runs of blanks become one space between words; leading and trailing blanks are dropped
    // because a space is only added before a following non-blank.
    std::string text;
    bool blank = false;
    for (const char c : raw) {
        if (referenceIsBlank(static_cast<unsigned char>(c))) {
            blank = true;
        } else {
            if (blank && !text.empty()) text += ' ';
            blank = false;
            text += c;
        }
    }
    // Drops the last non-blank byte. That byte is the ';' only when blanks alone follow it on its
    // line: "A 1;   " gives "A 1", but "A;B;C" gives "A;B;".
    if (!text.empty()) text.pop_back();
    return text;
}

// Splits the collapsed text at single spaces, gluing pieces back with a space while a word opened
// by '"' has not reached a piece ending in '"'. Afterwards, one pair of enclosing quotes is
// stripped from each word. For example, "\"a b\" 1" gives a b and 1, and a lone '"' becomes an
// empty word.
void referenceWords(std::vector<std::string>& words, const std::string& text)
{
    words.clear();
    bool open = false;
    std::size_t start = 0;
    // `<=` also reads the piece after a final space, so "A 1 " (from "A 1 ;") ends in an empty
    // word.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t length = end - start;
        if (open) {
            std::string& last = words.back();
            last += ' ';
            last.append(text, start, length);
            // An empty piece keeps the word open; otherwise the word closes at a piece whose last
            // byte is '"'.
            open = length == 0 || text[end - 1] != '"';
        } else {
            words.emplace_back(text, start, length);
            // A one-byte '"' piece starts and ends with the quote, so it does not open a word.
            open = length > 0 && text[start] == '"' && text[end - 1] != '"';
        }
        start = end + 1;
    }
    for (std::string& word : words)
        if (!word.empty() && word.front() == '"' && word.back() == '"')
            word = word.size() == 1 ? std::string() : word.substr(1, word.size() - 2);
}

// strtod_l with a C locale made once gives '.' as the decimal point whatever the process locale
// is; the end pointer is ignored, so trailing bytes are dropped and a word with no number reads as
// 0.
double referenceReal(const std::string& word)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(word.c_str(), nullptr, cLocale);
}

// What a pass over a file gives: per statement its words and the line count after it, then
// the messages and the error that ended it.
struct Pass {
    std::vector<std::vector<std::string>> statements;
    // Line count after each statement, as the reference counter or scanner.line() holds it.
    std::vector<int> lines;
    // Length of each collapsed statement text, terminator removed.
    std::vector<std::size_t> lengths;
    std::vector<std::string> messages;
    // getWhat() of the FileError that ended the pass, empty if none did.
    std::string error;

    bool operator==(const Pass&) const = default;
};

// The line counter carries over from one statement to the next. The pass ends at the first empty
// statement, which is either the end of input or a statement of only ';': ";" collapses to ";" and
// pop_back empties it, so anything after a lone ';' is never read.
Pass referencePass(const std::string& file)
{
    Pass pass;
    std::istringstream in(file);
    int line = 0;
    std::vector<std::string> words;
    while (in) {
        std::string text;
        try {
            text = referenceStatement(in, line, pass.messages);
        } catch (const FileError& e) {
            pass.error = e.getWhat();
            break;
        }
        if (text.empty()) break;
        referenceWords(words, text);
        pass.statements.push_back(words);
        pass.lines.push_back(line);
        pass.lengths.push_back(text.size());
    }
    return pass;
}

// Builds the same record from StackFileScanner; a non-zero cutOffLine is turned into the
// reference's message text so the two message lists compare directly.
Pass scannerPass(const std::string& file)
{
    Pass pass;
    StackFileScanner scanner(file);
    std::vector<std::string_view> words;
    try {
        while (scanner.next(words)) {
            pass.statements.emplace_back(words.begin(), words.end());
            pass.lines.push_back(scanner.line());
            pass.lengths.push_back(scanner.statementLength());
        }
        if (const int line = scanner.cutOffLine())
            pass.messages.push_back(
                formatMessage("Statement not terminated at the end of the file (line %d)", line));
    } catch (const FileError& e) {
        pass.error = e.getWhat();
    }
    return pass;
}

// Texts that reach every rule: quotes, comments, blanks of each kind, line breaks inside
// words, statements cut off, lone terminators, NUL bytes.
std::vector<std::string> lexicalTexts()
{
    // Each text aims at one rule of the reference: quotes holding blanks or ';', line feeds inside
    // words with and without a following blank, CRLF, comments after and between statements, lone
    // ';' lines, unclosed quotes and files ending without a line feed.
    std::vector<std::string> texts = {
        "",
        "   \n\t\n",
        "SLICE \"a  b\"   1 1;\n",
        "PIXWIDTH\n3;\n",
        "PIXWIDTH\n 3;\n",
        "STACK \"s\"; PIXWIDTH 2;\n",
        "PIXWIDTH 2;# note\n#PIXWIDTH 9;\nPIXASPECT 3; # x\nSTACK \"a#b\";\n",
        "Annotation \"a__SC__b__NL__c__DQ__\";\n",
        "STACK \"a b;\n",
        "STACK \";\n",
        "PIXWIDTH 4;\r\nSTACK\r\n\"x\";\r\n",
        "STACK \"a\";\n;\nSTACK \"b\";\nFOO;\n",
        "MODELITEMDATA 3,4 7 8x,-2y;\n",
        "PIXWIDTH 2; x\nSTACK \"q \" \" r\" \"\" \"s;\n",
        "STACK \"a\" \"b c\" \"d\"e f\" g;\n\n",
        "\v\fSTACK\v\"x\"\f;\v\n",
        "STACK \"s\";\nPIXWIDTH 2;\n\nMODEL \"m\";\nMODELITEMDATA\n 1,1 2,2\n 3,3\n",
        "STACK \"s\";\n  # only a comment\n",
        "STACK \"s\";",
        "A;B;C\n;\n",
        ";",
        "\"\";\n\" \";\n\"  \";\n",
        // Plain statements and their neighbours: words read where they lie.
        "A 1 ;\nA 1\n;\nA 1;   \nA 1;\t\r\n\n\n  A 1;\n",
        "A\n1;\nA \"\" \"b\"c\" \"q\";\nA \" 1;\nA \"x 1;\n",
        "A 1;B\nA \x01"
        "b\x7f 1;\nMODELITEMDATA\n 1,1 2,2\n 3,3;\nA 1;",
        "MODEL \"m\";\n\nMODELITEMDATA\n 1,2 3,4\n 5,6;\nCOLOR 1 2 3;\n",
    };
    // Vertex statements after an item, read straight as pairs where they are plain.
    const std::string item = "SLICE \"s1\" \"s1.tif\";\nMODEL \"m\";\nMODELITEM \"m\" \"s1\";\n";
    // Each text follows a slice, a model and an item, so MODELITEMDATA has an item to attach to.
    // The texts mix plain pairs with ten-digit numbers, signs, stray commas, quotes, comments, the
    // alias and lower case, and missing terminators.
    for (const char* data : {
             "MODELITEMDATA 1,2 -3,-4\n 999999999,-999999999;\n",
             "MODELITEMDATA\t\n  1,2\t3,4;\t \r\n",
             "MODELITEMDATA 1000000000,1;\n",
             "MODELITEMDATA 1,2147483648;\n",
             "MODELITEMDATA 1,2 ;\n",
             "MODELITEMDATA 1,2; x\n",
             "MODELITEMDATA 1,2\n3,4;\n",
             "MODELITEMDATA\n1,2;\n",
             "MODELITEMDATA;\n",
             "MODELITEMDATA ;\n",
             "MODELITEMDATAX 1,2;\n",
             "MODELITEMDATA 1,2 # c\n 3,4;\n",
             "MODELITEMDATA 1,2# c\n;\n",
             "MODELITEMDATA 1,,2 ,2 1, 1,2,3 --1,2 1,- -,1 1 1x,2 1,2x;\n",
             "MODELITEMDATA \"1,2\" 3,4;\n",
             "MODELITEMDATA +1,2 1,+2;\n",
             "T5NDATA 1,2;\n",
             "modelitemdata 1,2;\n",
             "MODELITEMDATA 1,2",
             "MODELITEMDATA 1,2;",
             "MODELITEMDATA 1,2\n",
             "  \n MODELITEMDATA 5,6;\nMODELITEMDATA 7,8;\nMODELITEMDATA 9,10;\n",
         })
        texts.push_back(item + data);
    // NUL bytes inside a pair statement, inside a keyword after a good statement, and inside a
    // comment.
    std::string nulPair = item + "MODELITEMDATA 1,2";
    nulPair += '\0';
    nulPair += ";\n";
    texts.push_back(nulPair);
    std::string nul = "STACK \"s\";\nPIX";
    nul += '\0';
    nul += "WIDTH 2;\n";
    texts.push_back(nul);
    // The explicit length 17 keeps the embedded NUL and the text after it, which the const char*
    // constructor would stop at.
    texts.push_back(std::string("# comment \0 here\n", 17));
    // Random bytes, with and without their NUL bytes.
    std::string bytes;
    // A fixed seed and linear congruential step make the random texts the same on every run; bits
    // 16 to 23 give each byte.
    unsigned state = 7;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>((state >> 16) & 0xFF);
    }
    texts.push_back(bytes);
    // Replacing the NULs lets this copy run past where the first NUL would end the pass.
    std::string clean = bytes;
    for (char& c : clean)
        if (c == '\0') c = ';';
    texts.push_back(clean);
    // Random words of an alphabet.
    const auto drawn = [&state](std::string_view alphabet) {
        std::string text;
        for (int i = 0; i < 3000; ++i) {
            state = state * 1103515245u + 12345u;
            text += alphabet[(state >> 16) % alphabet.size()];
        }
        return text;
    };
    texts.push_back(drawn("ab \"\";#\n\t\r,1."));
    // Mostly plain statements, now and then one that is not.
    texts.push_back(drawn("abc,12  \n;\""));
    // Runs of blanks, line feeds and word characters about 16 and 64 long, ending at every
    // offset of a 64-byte block and at the end of the text.
    std::string runs;
    // Run lengths straddle 16, 64 and 128 bytes, inside words, blanks, quotes and runs of line
    // feeds.
    for (int n : {15, 16, 17, 63, 64, 65, 127, 128, 129}) {
        const auto run = [n](char c) { return std::string(static_cast<std::size_t>(n), c); };
        runs += "A " + run('x') + run(' ') + "1;\n";
        runs += "A" + run(' ') + run('7') + ";" + run('\t') + "\n";
        runs += "A " + run('\n') + " B;\n";
        runs += "A" + run('\n') + "B;\n";
        runs += "A \"" + run('q') + "\";" + run(' ') + "\n";
    }
    // Leading spaces of 0, 7, …, 63 bytes shift every run against a 64-byte block.
    for (std::size_t shift = 0; shift < 64; shift += 7)
        texts.push_back(std::string(shift, ' ') + runs);
    // Cuts in the last 70 bytes, every 3 bytes, leave the final statements unterminated at many
    // offsets.
    for (std::size_t cut = runs.size() - 70; cut < runs.size(); cut += 3)
        texts.push_back(runs.substr(0, cut));
    return texts;
}

class StackFileScannerTest : public StackFiles {
protected:
    // A stack in the benchmark's shape: slices, models and many polygons, written by the
    // stack writer.
    std::string benchmarkLikeFile()
    {
        Stack s;
        buildSmallStack(s);
        for (int m = 0; m < 3; ++m) {
            auto* model = new Model;
            // Model names holding a quote, ';' and '#' make the writer escape them.
            model->setName("model \"" + std::to_string(m) + "\"; #x");
            s.addModel(model);
        }
        // Three hundred polygons of 100 vertices go round-robin to models 1 to 3. x runs from -400
        // to 499 so negative pairs appear: i = 0, k = 0 gives (-400, 100).
        for (int i = 0; i < 300; ++i) {
            std::vector<std::pair<int, int>> points;
            for (int k = 0; k < 100; ++k)
                points.push_back({100 + (k * 37 + i) % 900 - 500, 100 + (k * 53 + 7 * i) % 700});
            newItem(s.getModel(1 + i % 3), s.getSlice(0), points);
        }
        return writeStack(s, dir.file("bench-like.sdf"));
    }
    // The stack as the writer saves it, or why it cannot (a slice left without its image).
    std::string writtenOrError(const Stack& s, const std::string& path)
    {
        // A thrown Exception becomes text, so a stack that cannot be written still compares equal
        // on both sides.
        try {
            return writeStack(s, path);
        } catch (const Exception& e) {
            return "not written: " + e.getWhat();
        }
    }
};

TEST_F(StackFileScannerTest, SplitsStatementsAsTheStreamRoutineDid)
{
    std::vector<std::string> texts = lexicalTexts();
    texts.push_back(benchmarkLikeFile());
    // The benchmark-shaped file must be over 100000 bytes, so long inputs are covered.
    ASSERT_GT(texts.back().size(), 100000u);
    for (const std::string& text : texts) {
        // Only the first 60 bytes of the text are traced, to keep failure output short.
        SCOPED_TRACE(text.substr(0, 60));
        const Pass expected = referencePass(text);
        const Pass actual = scannerPass(text);
        EXPECT_EQ(actual.statements, expected.statements);
        EXPECT_EQ(actual.lines, expected.lines);
        EXPECT_EQ(actual.lengths, expected.lengths);
        EXPECT_EQ(actual.messages, expected.messages);
        EXPECT_EQ(actual.error, expected.error);
    }
}

// A word as the pair routine reads it: "x,y", each an optional "-" and one to nine digits.
bool isPlainPair(const std::string& word)
{
    // Ten digits or a '+' sign do not match, so "1000000000,1" and "+1,2" are not plain.
    static const std::regex pair("-?[0-9]{1,9},-?[0-9]{1,9}");
    return std::regex_match(word, pair);
}

TEST_F(StackFileScannerTest, ReadsPlainPairsAsTheirWordsRead)
{
    const std::string keyword = "MODELITEMDATA";
    std::vector<std::string> texts = lexicalTexts();
    texts.push_back(benchmarkLikeFile());
    int pairStatements = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        // One scanner tries the pairs first at every statement, the other splits words only:
        // what the first takes as pairs, the second splits into the keyword and those pairs.
        StackFileScanner paired(text);
        StackFileScanner plain(text);
        std::vector<std::string_view> pairedWords;
        std::vector<std::string_view> words;
        // The 42 sentinel shows that nextIntPairs appends to the vector, and that a declined call
        // leaves it untouched.
        std::vector<int> xy = {42};
        for (;;) {
            bool more = false;
            try {
                more = plain.next(words);
            } catch (const FileError&) {
                // Once word splitting fails, the pair reader must decline and the following next()
                // must fail as well.
                EXPECT_FALSE(paired.nextIntPairs(keyword, xy));
                EXPECT_THROW(paired.next(pairedWords), FileError);
                break;
            }
            const std::vector<std::string> expected(words.begin(), words.end());
            const bool pairs = more && expected.size() > 1 && expected.front() == keyword &&
                               std::all_of(expected.begin() + 1, expected.end(), isPlainPair);
            // Plain pairs may still be left to the words (a comment among them, say).
            const bool took = paired.nextIntPairs(keyword, xy);
            // Taking pairs requires plain pairs, but plain pairs may still be declined, so only
            // this direction is asserted.
            ASSERT_TRUE(pairs || !took);
            if (took) {
                ++pairStatements;
                // The expected numbers start with the same sentinel, because the pairs are
                // appended after it.
                std::vector<int> read = {42};
                for (std::size_t i = 1; i < expected.size(); ++i) {
                    const std::size_t comma = expected[i].find(',');
                    read.push_back(StackFileScanner::toInt(expected[i].substr(0, comma)));
                    read.push_back(StackFileScanner::toInt(expected[i].substr(comma + 1)));
                }
                EXPECT_EQ(xy, read);
                xy = {42};
            } else {
                // A declined call must leave the sentinel alone and leave the statement for next()
                // to split into the same words.
                EXPECT_EQ(xy, std::vector<int>{42});
                ASSERT_EQ(paired.next(pairedWords), more);
                EXPECT_EQ(std::vector<std::string>(pairedWords.begin(), pairedWords.end()),
                          expected);
            }
            // Whichever path read the statement, both scanners must stand at the same line with
            // the same statement length.
            EXPECT_EQ(paired.line(), plain.line());
            EXPECT_EQ(paired.statementLength(), plain.statementLength());
            if (!more) {
                EXPECT_EQ(paired.cutOffLine(), plain.cutOffLine());
                break;
            }
        }
    }
    // More than 300 statements taken as pairs shows the pair path was exercised, not only
    // declined.
    EXPECT_GT(pairStatements, 300);
}

// Covers hex floats, inf and nan spellings, signed zero, subnormals, underflow and overflow,
// rounding boundaries, leading '+' and '.', and trailing junk that strtod stops before.
TEST_F(StackFileScannerTest, ReadsRealsAsStrtodDoes)
{
    std::vector<std::string> words = {
        "0",
        "-0",
        "1",
        "-2.5",
        "2.5e+3",
        "2.5E-3",
        "1e",
        "1e+",
        ".5",
        "5.",
        ".",
        "-",
        "-.",
        "",
        "+3",
        "+.5",
        "0x1p3",
        "-0X1.8p1",
        "0x",
        "inf",
        "-inf",
        "infinity",
        "nan",
        "-nan(1)",
        "1e-400",
        "-1e-400",
        "4.9e-324",
        "2.4703282292062327e-324",
        "1e400",
        "-1e400",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "12abc",
        "1,5",
        "007",
        "1.5.2",
        "123456789012345678901234567890",
        "0.1000000000000000055511151231257827",
        "9007199254740993",
        "1e5x",
        "3.14159265358979323846264338327950288",
        "e5",
        "-e5",
        "0.000000000000000000000000000000000000000000001",
    };
    // Every number word of a written stack file.
    std::istringstream file(benchmarkLikeFile());
    // Words of the written file starting with a digit or '-' are added, with a trailing ';' cut
    // off.
    for (std::string word; file >> word;)
        if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-'))
            words.push_back(word.back() == ';' ? word.substr(0, word.size() - 1) : word);
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        const double expected = referenceReal(word);
        const double actual = StackFileScanner::toReal(word);
        // NaN never equals itself, so only NaN-ness is compared.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual));
        } else {
            EXPECT_EQ(actual, expected);
            // EXPECT_EQ treats 0 and -0 as equal; signbit tells them apart.
            EXPECT_EQ(std::signbit(actual), std::signbit(expected));
        }
    }
}

// --- The whole reader against a loop over the reference routine ---

struct ReaderResult {
    std::vector<std::string> messages;
    std::string written;
};

TEST_F(StackFileScannerTest, ReaderGivesWhatTheStreamRoutineGave)
{
    // A real s1.tif lets statements naming it load an image, while other slices miss theirs.
    greyTiff("s1.tif", 8, 8);
    std::vector<std::string> texts = lexicalTexts();
    texts.push_back(benchmarkLikeFile());
    // Adds statements that fail in the reader itself: a missing image, statements out of context,
    // an unknown keyword, a '+' sign, exponent and hex numbers, overflow and underflow.
    texts.push_back("SLICE \"s\" \"missing.tif\";\nPOSITION 4;\nIMAGE 1 1 t.tif;\nMODEL \"m\";\n"
                    "PRIMITIVE Square;\nMODELITEM \"m\" \"none\";\nMODELITEMDATA 1,1;\n"
                    "STANDARDIMAGE \"i\" x;\nCALIBRATIONCURVE \"c\";\nFIT Cubic;\n"
                    "SAMPLE \"p\";\nSAMPLEVALUE 1e999;\nSAMPLEVALUE -0x1p-3;\nFOO 1;\n"
                    "PIXWIDTH +2.5;\nRELPOSITION .25e1;\nSLICE \"s1\" \"s1.tif\";\n"
                    "SHIFT 99999999999 -3.9;\nROTATE 1e-400;\n");
    const std::string path = dir.file("compared.sdf");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        writeText(path, text);

        ReaderResult expected;
        {
            // Sets up the reader by hand at version 1.0, with the absolute stack file name and its
            // directory as images path, then dispatches each reference statement.
            Stack s;
            StackReader reader;
            reader.setVersion(1.0f);
            StackReaderContext context(s);
            context.stackFileName = StackIO::absoluteFileName(path);
            s.setImagesPath(getDirectory(context.stackFileName));
            context.imagesPath = s.getImagesPath();
            std::istringstream in(text);
            int line = 0;
            std::vector<std::string> words;
            while (in) {
                std::string statement;
                try {
                    statement = referenceStatement(in, line, expected.messages);
                } catch (const FileError& e) {
                    // A splitting error ends the loop with a message naming the path.
                    expected.messages.push_back("Error: " + path + ": " + e.getWhat() + ".");
                    break;
                }
                if (statement.empty()) break;
                referenceWords(words, statement);
                const std::vector<std::string_view> views(words.begin(), words.end());
                const std::string& kw = words.front();
                try {
                    // Handlers are tried in order, so the specific reader errors come before
                    // FileError and the final Exception; each maps to the message text expected
                    // from read().
                    reader.dispatch(views, context);
                } catch (const StackReader::ArgValueError&) {
                    expected.messages.push_back("Error on " + kw + ": invalid argument.");
                } catch (const StackReader::ContextError&) {
                    expected.messages.push_back("Error: " + kw + " is invalid in this context.");
                } catch (const FileError& e) {
                    expected.messages.push_back("Error: " + e.getFileName() + ": " + e.getWhat() +
                                                ".");
                } catch (const StackReader::KeywordError&) {
                    expected.messages.push_back("Error on " + kw + ": unknown keyword (ignored).");
                } catch (const StackReader::NumArgsError&) {
                    expected.messages.push_back("Error on " + kw +
                                                ": invalid number of arguments.");
                } catch (const Exception& e) {
                    expected.messages.push_back("Error on " + kw + ": " + e.getWhat() + ".");
                }
            }
            // The stack's calibration and each slice's are completed before writing, and read()'s
            // written result must equal this one.
            PixelCalibration calibration = s.getPixelCalibration();
            calibration.complete();
            s.setPixelCalibration(calibration);
            for (int i = 0; i < s.getNumSlices(); ++i) {
                PixelCalibration c = s.getSlice(i)->getPixelCalibration();
                c.complete();
                s.getSlice(i)->setPixelCalibration(c);
            }
            expected.written = writtenOrError(s, dir.file("expected.sdf"));
        }

        ReaderResult actual;
        {
            Stack s;
            StackReader reader;
            // read() must open the file; its messages and written stack are then compared with the
            // hand-driven side.
            ASSERT_TRUE(reader.read(s, path));
            actual.messages = reader.getMessages();
            actual.written = writtenOrError(s, dir.file("actual.sdf"));
        }
        EXPECT_EQ(actual.messages, expected.messages);
        EXPECT_EQ(actual.written, expected.written);
    }
}

} // namespace
} // namespace voxira::test
