/*
 * Installs null libtiff warning and error handlers exactly once, guarded by std::call_once.
 */
#include "core/imaging/TiffLibrary.h"

#include <mutex>

#include <tiffio.h>

namespace voxira {

void prepareTiffLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    });
}

} // namespace voxira
