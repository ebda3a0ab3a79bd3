#pragma once

namespace voxira {

// Silences libtiff's process-wide warning and error handlers, once per
// process and safe to call from any thread. Every libtiff failure is seen
// through the return values instead and turned into an exception.
void prepareTiffLibrary();

} // namespace voxira
