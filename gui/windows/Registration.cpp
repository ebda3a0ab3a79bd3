/*
 * Registers Registration as a Qt meta-type; the function-local static makes repeat calls do
 * nothing.
 */
#include "gui/windows/Registration.h"

namespace voxira {

void registerRegistrationType()
{
    static const int id = qRegisterMetaType<Registration>("Registration");
    (void)id;
}

} // namespace voxira
