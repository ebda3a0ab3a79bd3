/*
 * Implements the exception classes and two message helpers. Each exception keeps a what text, a
 * where text and a numbered trace that addTrace extends. getTrace and operator<< render these
 * texts. The macro gives each subclass a constructor that sets its own what text. formatMessage
 * formats printf-style, and withSystemReason appends the system text for an error number.
 */
#include "core/foundation/Exception.h"

#include <cstdarg>
#include <cstdio>
#include <system_error>
#include <vector>

namespace voxira {

Exception::Exception() : what_("Undocumented error") {}
Exception::~Exception() = default;

void Exception::addTrace(const std::string& method)
{
    // Entries are numbered from 1 and separated by newlines, and getTrace puts where_ first as
    // entry 0. For example, calls with f and then g give "[1] f\n[2] g".
    ++traceCount_;
    if (traceCount_ > 1) trace_ += '\n';
    trace_ += '[';
    trace_ += std::to_string(traceCount_);
    trace_ += "] ";
    trace_ += method;
}

std::string Exception::getTrace() const
{
    return "[0] " + where_ + "\n" + trace_;
}

std::ostream& operator<<(std::ostream& os, const Exception& e)
{
    os << "Exception raised:" << std::endl;
    os << "  What: " << e.getWhat() << std::endl;
    os << "  Where: " << e.getWhere() << std::endl;
    os << "  " << e.getTrace() << std::endl;
    return os;
}

#define VOXIRA_DEFINE_EXCEPTION(Name, Base, Message) \
    Name::Name() : Base() { setWhat(Message); }      \
    Name::~Name() = default;

VOXIRA_DEFINE_EXCEPTION(UsageError, Exception, "Undocumented usage error")
VOXIRA_DEFINE_EXCEPTION(SizeError, Exception, "Undocumented size error")
VOXIRA_DEFINE_EXCEPTION(TypeError, Exception, "Undocumented type error")
VOXIRA_DEFINE_EXCEPTION(ValueError, Exception, "Undocumented value error")
VOXIRA_DEFINE_EXCEPTION(RangeError, Exception, "Undocumented range error")
VOXIRA_DEFINE_EXCEPTION(MathError, Exception, "Undocumented mathematical error")
VOXIRA_DEFINE_EXCEPTION(ProgramError, Exception, "Undocumented program error")
VOXIRA_DEFINE_EXCEPTION(DepthError, Exception, "Image depth error")
VOXIRA_DEFINE_EXCEPTION(ColormapError, Exception, "Colormap error")
VOXIRA_DEFINE_EXCEPTION(FileError, Exception, "Undocumented file error")
VOXIRA_DEFINE_EXCEPTION(FileReadError, FileError, "Undocumented file read error")
VOXIRA_DEFINE_EXCEPTION(FileWriteError, FileError, "Undocumented file write error")
VOXIRA_DEFINE_EXCEPTION(FileFormatError, FileError, "Undocumented file format error")

#undef VOXIRA_DEFINE_EXCEPTION

std::string formatMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first vsnprintf, given no buffer, only measures the length. It consumes its va_list, so
    // it works on a copy and args stays intact for the real pass.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    // A negative result (a format error) or a length of 0 returns an empty string.
    if (n > 0) {
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        out.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

std::string withSystemReason(const std::string& message, int error)
{
    // Error 0 leaves the message unchanged.
    if (error == 0) return message;
    return message + ": " + std::system_category().message(error);
}

} // namespace voxira
