#include "gui/shell/VxStack.h"

#include "core/stack/StackWriter.h"

namespace voxira {

bool VxStack::save(const std::string& fileName, std::string* reason)
{
    // The writer replaces the file only once it is complete.
    StackWriter writer;
    if (!writer.write(*this, fileName)) {
        if (reason) *reason = writer.getReason();
        return false;
    }
    setModified(false);
    setFileName(fileName);
    return true;
}

} // namespace voxira
