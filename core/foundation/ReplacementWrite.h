#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace voxira {

enum class ReplacementWriteResult { Written, NotOpened, NotWritten };

// Runs `write` on a stream (classic locale) into a file next to `target` and puts it in the
// target's place only when everything, the final flush and close included, succeeded.
// NotOpened when the file cannot be made, NotWritten when writing, closing or the final rename
// fails; the target is then unchanged. An exception of `write` passes through and leaves the
// target as it was.
ReplacementWriteResult writeThroughReplacement(const std::string& target,
                                               const std::function<void(std::ostream&)>& write);

} // namespace voxira
