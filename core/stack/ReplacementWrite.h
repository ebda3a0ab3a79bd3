#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace voxira {

// Runs `write` on a stream (classic locale) into a file next to `target` and puts it in the
// target's place only when everything, the final flush and close included, succeeded. False
// when the file cannot be opened, written or closed, the target then unchanged. An exception
// of `write` passes through and leaves the target as it was.
bool writeThroughReplacement(const std::string& target,
                             const std::function<void(std::ostream&)>& write);

} // namespace voxira
