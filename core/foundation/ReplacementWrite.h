#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace voxira {

enum class ReplacementWriteResult { Written, NotOpened, NotWritten };

// Runs `write` on a stream (classic locale) into a file next to `target` and puts it in the
// target's place only when everything, the final flush and close included, succeeded.
// NotOpened when the file cannot be made, NotWritten when writing, closing or the final rename
// fails; the target is then unchanged, and `error`, when given, receives the errno of the
// failure (0 when none is known). An exception of `write` passes through and leaves the
// target as it was; a FileWriteError that follows a failed write of the stream gets the
// message "Cannot write file" with the system's reason.
ReplacementWriteResult writeThroughReplacement(const std::string& target,
                                               const std::function<void(std::ostream&)>& write,
                                               int* error = nullptr);

// writeThroughReplacement for writers that throw: FileWriteError with `where`, the target's
// name and "Cannot open file for writing" or "Cannot write file", each with the system's
// reason where one is known. A FileError of `write` gets the target's name and `where` if it
// has none.
void writeReplacing(const std::string& target, const std::string& where,
                    const std::function<void(std::ostream&)>& write);

} // namespace voxira
