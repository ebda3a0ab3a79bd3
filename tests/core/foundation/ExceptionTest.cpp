/*
 * Tests the Exception classes: the default message of each class, the numbered trace, copying, the
 * text written by operator<<, the two ways of rethrowing, and formatMessage. Trace entry 0 is the
 * where text, and each addTrace call adds the next numbered line.
 */
#include "core/foundation/Exception.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace voxira;

namespace {

struct DefaultMessageCase {
    const char* name;
    // The function returns by value as Exception, so each derived object is copied into its base.
    // The test thus checks that the message set by each class survives that copy.
    Exception (*make)();
    const char* message;
};

template <class E> Exception makeAs() { return E(); }

} // namespace

TEST(Exception, DefaultMessagesOfEveryClass)
{
    const DefaultMessageCase cases[] = {
        {"Exception", makeAs<Exception>, "Undocumented error"},
        {"UsageError", makeAs<UsageError>, "Undocumented usage error"},
        {"SizeError", makeAs<SizeError>, "Undocumented size error"},
        {"TypeError", makeAs<TypeError>, "Undocumented type error"},
        {"ValueError", makeAs<ValueError>, "Undocumented value error"},
        {"RangeError", makeAs<RangeError>, "Undocumented range error"},
        {"MathError", makeAs<MathError>, "Undocumented mathematical error"},
        {"ProgramError", makeAs<ProgramError>, "Undocumented program error"},
        {"DepthError", makeAs<DepthError>, "Image depth error"},
        {"ColormapError", makeAs<ColormapError>, "Colormap error"},
        {"FileError", makeAs<FileError>, "Undocumented file error"},
        {"FileReadError", makeAs<FileReadError>, "Undocumented file read error"},
        {"FileWriteError", makeAs<FileWriteError>, "Undocumented file write error"},
        {"FileFormatError", makeAs<FileFormatError>, "Undocumented file format error"},
    };
    for (const auto& c : cases) {
        const Exception e = c.make();
        EXPECT_EQ(e.getWhat(), c.message) << c.name;
        EXPECT_EQ(e.getWhere(), "") << c.name;
        EXPECT_EQ(e.getTraceCount(), 0) << c.name;
        // With no traces the trace is "[0] " for the empty where text, followed by a newline.
        EXPECT_EQ(e.getTrace(), "[0] \n") << c.name;
    }
    EXPECT_EQ(FileFormatError().getFileName(), "");
}

TEST(Exception, TraceLinesAreNumberedAndJoined)
{
    Exception e;
    e.setWhere("void f()");
    e.addTrace("g");
    e.addTrace("h");
    EXPECT_EQ(e.getTraceCount(), 2);
    // Once there is at least one trace, lines are joined by "\n" with no trailing newline, and an
    // empty trace text still gets its number.
    EXPECT_EQ(e.getTrace(), "[0] void f()\n[1] g\n[2] h");

    Exception empty;
    empty.addTrace("");
    EXPECT_EQ(empty.getTrace(), "[0] \n[1] ");
}

TEST(Exception, CopyContinuesNumbering)
{
    FileReadError e;
    e.setFileName("a.tif");
    e.addTrace("a");
    e.addTrace("b");
    // The copy keeps the file name and both traces, so its next trace is numbered 3, while the
    // original still counts 2.
    FileReadError copy(e);
    EXPECT_EQ(copy.getFileName(), "a.tif");
    copy.addTrace("c");
    EXPECT_EQ(copy.getTraceCount(), 3);
    EXPECT_EQ(copy.getTrace(), "[0] \n[1] a\n[2] b\n[3] c");
    EXPECT_EQ(e.getTraceCount(), 2);
}

TEST(Exception, WhereAndWhatKeepLastValue)
{
    SizeError e;
    e.setWhere("x");
    e.setWhere("T Vector<T>::sum() const");
    e.setWhat("first");
    e.setWhat("This vector is empty.");
    EXPECT_EQ(e.getWhere(), "T Vector<T>::sum() const");
    EXPECT_EQ(e.getWhat(), "This vector is empty.");
}

TEST(Exception, ReportFormat)
{
    FileReadError e;
    e.setWhere("void ImageReader::read(...)");
    e.setFileName("secret-name.tif");
    e.setWhat("Cannot open file for reading");
    {
        std::ostringstream os;
        os << e;
        EXPECT_EQ(os.str(), "Exception raised:\n"
                            "  What: Cannot open file for reading\n"
                            "  Where: void ImageReader::read(...)\n"
                            "  [0] void ImageReader::read(...)\n"
                            "\n");
    }
    e.addTrace("void Stack::load()");
    e.addTrace("int main()");
    std::ostringstream os;
    os << e;
    EXPECT_EQ(os.str(), "Exception raised:\n"
                        "  What: Cannot open file for reading\n"
                        "  Where: void ImageReader::read(...)\n"
                        "  [0] void ImageReader::read(...)\n"
                        "[1] void Stack::load()\n"
                        "[2] int main()\n");
}

namespace {

void raiseSize() { throwError<SizeError>("void inner()", "The two vectors have different sizes"); }

void rethrowCopying()
{
    try {
        raiseSize();
    } catch (Exception& e) {
        e.addTrace("void outer()");
        // Throwing Exception(e) copies only the base part, so the thrown object is a plain
        // Exception. The SizeError handler in RethrowForms therefore does not match, while the
        // added trace is kept.
        throw Exception(e);
    }
}

void rethrowSame()
{
    try {
        raiseSize();
    } catch (Exception& e) {
        e.addTrace("void outer()");
        // A bare throw rethrows the caught object itself, so it is still a SizeError and carries
        // the one trace added here.
        throw;
    }
}

} // namespace

TEST(Exception, RethrowForms)
{
    bool caughtAsSize = false;
    try {
        try {
            rethrowCopying();
        } catch (SizeError&) {
            caughtAsSize = true;
        }
    } catch (Exception& e) {
        EXPECT_EQ(e.getWhat(), "The two vectors have different sizes");
        EXPECT_EQ(e.getTrace(), "[0] void inner()\n[1] void outer()");
    }
    EXPECT_FALSE(caughtAsSize);

    try {
        rethrowSame();
        FAIL();
    } catch (SizeError& e) {
        EXPECT_EQ(e.getTraceCount(), 1);
    }
}

TEST(Exception, NotAStandardException)
{
    bool standard = false;
    try {
        try {
            // Exception is not caught as std::exception, so the inner handler is skipped and only
            // the outer one catches it.
            raiseSize();
        } catch (std::exception&) {
            standard = true;
        }
    } catch (Exception&) {
    }
    EXPECT_FALSE(standard);
}

TEST(Exception, FormatMessage)
{
    EXPECT_EQ(formatMessage("Cannot read TIFF with %d samples per pixel", 5),
              "Cannot read TIFF with 5 samples per pixel");
}
