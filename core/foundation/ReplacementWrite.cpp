#include "core/foundation/ReplacementWrite.h"

#include <ext/stdio_filebuf.h>

#include <locale>

#include "core/foundation/ReplacementFile.h"

namespace voxira {

namespace {

// Stack, shape and surface files are written in many small pieces.
constexpr std::size_t bufferSize = std::size_t(1) << 16;

} // namespace

ReplacementWriteResult writeThroughReplacement(const std::string& target,
                                               const std::function<void(std::ostream&)>& write)
{
    ReplacementFile replacement(target);
    if (!replacement.isOpen()) return ReplacementWriteResult::NotOpened;
    bool written = false;
    {
        __gnu_cxx::stdio_filebuf<char> buffer(replacement.getDescriptor(), std::ios::out,
                                              bufferSize);
        if (buffer.is_open()) replacement.release(); // closed by the buffer
        std::ostream out(&buffer);
        out.imbue(std::locale::classic());
        write(out);
        out.flush();
        written = out.good() && replacement.sync();
        written = buffer.close() != nullptr && written;
    }
    return written && replacement.commit() ? ReplacementWriteResult::Written
                                           : ReplacementWriteResult::NotWritten;
}

} // namespace voxira
