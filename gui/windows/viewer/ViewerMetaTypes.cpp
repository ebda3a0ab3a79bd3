/*
 * Registers the viewer's signal value types under their names.
 */
#include "gui/windows/viewer/ViewerMetaTypes.h"

namespace voxira {

void registerViewerMetaTypes()
{
    // The function-local static runs the registrations only on the first call.
    static const bool registered = [] {
        qRegisterMetaType<Vector<float>>("Vector<float>");
        qRegisterMetaType<Vector<int>>("Vector<int>");
        qRegisterMetaType<Pose>("Pose");
        qRegisterMetaType<BackgroundGL>("BackgroundGL");
        qRegisterMetaType<ProjectionGL>("ProjectionGL");
        return true;
    }();
    (void)registered;
}

} // namespace voxira
