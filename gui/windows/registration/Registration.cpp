/*
 * Registers the slice transform with Qt's meta-type system as Registration.
 */
#include "gui/windows/registration/Registration.h"

namespace voxira {

void registerRegistrationType()
{
    static const int id = qRegisterMetaType<Registration>("Registration");
    (void)id;
}

} // namespace voxira
