#include "gui/shell/VxStack.h"

#include "core/stack/StackWriter.h"

namespace voxira {

bool VxStack::save(const std::string& fileName)
{
    // The writer replaces the file only once it is complete.
    StackWriter writer;
    if (!writer.write(*this, fileName)) return false;
    setModified(false);
    setFileName(fileName);
    return true;
}

} // namespace voxira
