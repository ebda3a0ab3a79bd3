#pragma once

#include <ostream>
#include <string>

namespace voxira {

// Root of the program's error channel. Deliberately not derived from
// std::exception: handlers for standard exceptions must not catch it.
class Exception {
public:
    Exception();
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    virtual ~Exception();

    void setWhere(const std::string& where) { where_ = where; }
    const std::string& getWhere() const { return where_; }
    void setWhat(const std::string& what) { what_ = what; }
    const std::string& getWhat() const { return what_; }

    // Appends "[n] method" as the next trace line.
    void addTrace(const std::string& method);
    // "[0] where", a line feed, then the trace lines.
    std::string getTrace() const;
    int getTraceCount() const { return traceCount_; }

private:
    std::string where_;
    std::string what_;
    std::string trace_;
    int traceCount_ = 0;
};

std::ostream& operator<<(std::ostream& os, const Exception& e);

#define VOXIRA_DECLARE_EXCEPTION(Name, Base)  \
    class Name : public Base {                \
    public:                                   \
        Name();                               \
        Name(const Name&) = default;          \
        Name& operator=(const Name&) = default; \
        ~Name() override;                     \
    };

VOXIRA_DECLARE_EXCEPTION(UsageError, Exception)
VOXIRA_DECLARE_EXCEPTION(SizeError, Exception)
VOXIRA_DECLARE_EXCEPTION(TypeError, Exception)
VOXIRA_DECLARE_EXCEPTION(ValueError, Exception)
VOXIRA_DECLARE_EXCEPTION(RangeError, Exception)
VOXIRA_DECLARE_EXCEPTION(MathError, Exception)
VOXIRA_DECLARE_EXCEPTION(ProgramError, Exception)
VOXIRA_DECLARE_EXCEPTION(DepthError, Exception)
VOXIRA_DECLARE_EXCEPTION(ColormapError, Exception)

// Base of the file errors; carries the name of the file concerned.
class FileError : public Exception {
public:
    FileError();
    FileError(const FileError&) = default;
    FileError& operator=(const FileError&) = default;
    ~FileError() override;

    void setFileName(const std::string& name) { fileName_ = name; }
    const std::string& getFileName() const { return fileName_; }

private:
    std::string fileName_;
};

VOXIRA_DECLARE_EXCEPTION(FileReadError, FileError)
VOXIRA_DECLARE_EXCEPTION(FileWriteError, FileError)
VOXIRA_DECLARE_EXCEPTION(FileFormatError, FileError)

#undef VOXIRA_DECLARE_EXCEPTION

// Throw-site helpers: build an exception of class E with its where text
// (and message) and throw it.
template <class E>
[[noreturn]] void throwError(const std::string& where, const std::string& what)
{
    E e;
    e.setWhere(where);
    e.setWhat(what);
    throw e;
}

template <class E>
[[noreturn]] void throwFileError(const std::string& where, const std::string& fileName,
                            const std::string& what)
{
    E e;
    e.setWhere(where);
    e.setFileName(fileName);
    e.setWhat(what);
    throw e;
}

// printf-style formatting for messages that carry numbers.
std::string formatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message, then ": " and the system's text for errno value `error` ("No space left on
// device"); the message alone when error is 0.
std::string withSystemReason(const std::string& message, int error);

} // namespace voxira
