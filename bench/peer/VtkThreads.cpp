/*
 * Thin forwarders to vtkSMPTools that set VTK's thread count and read back its estimate and
 * backend name.
 */
#include "bench/peer/VtkThreads.h"

#include <vtkSMPTools.h>

namespace voxira::bench {

void setVtkThreads(int threads)
{
    vtkSMPTools::Initialize(threads);
}

int vtkEstimatedThreads()
{
    return vtkSMPTools::GetEstimatedNumberOfThreads();
}

const char* vtkBackend()
{
    return vtkSMPTools::GetBackend();
}

} // namespace voxira::bench
