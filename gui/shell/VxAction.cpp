/*
 * Base action: never null, equal to no other action, and apply and revert only set the reverted
 * flag.
 */
#include "gui/shell/VxAction.h"

namespace voxira {

VxAction::~VxAction() = default;

bool VxAction::isNull() const
{
    return false;
}

bool VxAction::equals(const VxAction&) const
{
    // So differs is true for every pair, an action with itself included.
    return false;
}

bool VxAction::differs(const VxAction& other) const
{
    return !equals(other);
}

void VxAction::apply()
{
    reverted_ = false;
}

void VxAction::revert()
{
    reverted_ = true;
}

QString VxAction::getDescription() const
{
    return QStringLiteral("(No description available for this action)");
}

} // namespace voxira
