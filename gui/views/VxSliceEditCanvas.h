#pragma once

namespace voxira {

// The canvas the slice edit view draws a slice on; only named so far.
class VxSliceEditCanvas {};

} // namespace voxira
