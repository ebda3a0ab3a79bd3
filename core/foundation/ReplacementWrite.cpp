/*
 * Writes a file through a ReplacementFile so that the target is replaced only after a complete,
 * successful write. The caller's writer fills an ostream whose DescriptorBuffer sends bytes
 * straight to the replacement's descriptor and remembers the errno of the first failed write. That
 * errno is handed to the replacement before its sync. The replacement is committed only when the
 * stream is still good and the sync succeeded. writeThroughReplacement reports the outcome as an
 * enum plus errno, and writeReplacing turns the failure outcomes into FileWriteError exceptions.
 */
#include "core/foundation/ReplacementWrite.h"

#include <cerrno>
#include <locale>
#include <streambuf>
#include <vector>

#include <unistd.h>

#include "core/foundation/Exception.h"
#include "core/foundation/ReplacementFile.h"

namespace voxira {

namespace {

// Stack, shape and surface files are written in many small pieces.
constexpr std::size_t bufferSize = std::size_t(1) << 16;

const char* const cannotOpen = "Cannot open file for writing";
const char* const cannotWrite = "Cannot write file";

// An output buffer on a descriptor that keeps the errno of its first failed write; after a
// failure it takes nothing more.
class DescriptorBuffer : public std::streambuf {
public:
    // The whole vector is the put area, and setp starts the put pointer at its beginning.
    explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor), data_(bufferSize)
    {
        setp(data_.data(), data_.data() + data_.size());
    }

    int getError() const { return error_; }

protected:
    // Called when the put area is full: the pending bytes are drained, then c becomes the first
    // character of the emptied area; returning eof makes the ostream set badbit.
    int_type overflow(int_type c) override
    {
        if (!drain()) return traits_type::eof();
        // An eof argument carries no character to store; not_eof still reports success.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    // Reached through out.flush(); returning -1 makes the stream set badbit.
    int sync() override { return drain() ? 0 : -1; }

private:
    // Loops over partial writes, e.g. 65536 pending bytes with a first write of 40000 leave 25536
    // for the next round. An interrupted write is retried, and a write that returns 0 is recorded
    // as EIO.
    bool drain()
    {
        const char* p = pbase();
        std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        while (n > 0 && error_ == 0) {
            const ssize_t w = ::write(descriptor_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                error_ = w < 0 ? errno : EIO;
                break;
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        // The put area is reset even after a failure, so later output still has room and is
        // discarded instead of overflowing.
        setp(data_.data(), data_.data() + data_.size());
        return error_ == 0;
    }

    int descriptor_;
    std::vector<char> data_;
    // Stays 0 until the first failure and then keeps that errno.
    int error_ = 0;
};

} // namespace

ReplacementWriteResult writeThroughReplacement(const std::string& target,
                                               const std::function<void(std::ostream&)>& write,
                                               int* error)
{
    ReplacementFile replacement(target);
    // Fills *error with 0 for Written and otherwise with the replacement's errno, which includes
    // the buffer's errno once setError has passed it on.
    const auto result = [&](ReplacementWriteResult r) {
        if (error) *error = r == ReplacementWriteResult::Written ? 0 : replacement.getError();
        return r;
    };
    if (!replacement.isOpen()) return result(ReplacementWriteResult::NotOpened);
    bool written = false;
    {
        // The inner scope ends the stream and buffer before commit. The streambuf destructor does
        // not drain, so the explicit flush below is what writes the last bytes.
        DescriptorBuffer buffer(replacement.getDescriptor());
        std::ostream out(&buffer);
        // With the classic locale, numbers are written the same way whatever the global locale is.
        out.imbue(std::locale::classic());
        try {
            write(out);
        } catch (FileWriteError& e) {
            // Replaces the writer's message with the system reason of the failed write. The
            // rethrow leaves the replacement uncommitted.
            if (buffer.getError() != 0) e.setWhat(withSystemReason(cannotWrite, buffer.getError()));
            throw;
        }
        out.flush();
        replacement.setError(buffer.getError());
        // Sync is attempted only when the stream is still good, because && short-circuits.
        written = out.good() && replacement.sync();
    }
    // Commit runs only after a good write and sync; a failed commit yields NotWritten.
    return result(written && replacement.commit() ? ReplacementWriteResult::Written
                                                  : ReplacementWriteResult::NotWritten);
}

void writeReplacing(const std::string& target, const std::string& where,
                    const std::function<void(std::ostream&)>& write)
{
    int error = 0;
    ReplacementWriteResult result;
    try {
        result = writeThroughReplacement(target, write, &error);
    } catch (FileError& e) {
        // Only empty fields are filled, so a file name or where set deeper in the writer is kept.
        if (e.getFileName().empty()) e.setFileName(target);
        if (e.getWhere().empty()) e.setWhere(where);
        throw;
    }
    // error is the errno from writeThroughReplacement, or 0 when none is known.
    if (result == ReplacementWriteResult::NotOpened)
        throwFileError<FileWriteError>(where, target, withSystemReason(cannotOpen, error));
    if (result == ReplacementWriteResult::NotWritten)
        throwFileError<FileWriteError>(where, target, withSystemReason(cannotWrite, error));
}

} // namespace voxira
