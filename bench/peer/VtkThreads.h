#pragma once

// vtkSMPTools behind plain functions: its header does not compile as C++20, so VtkThreads.cpp
// is built as C++17.

namespace voxira::bench {

// vtkSMPTools::Initialize(threads): the threads of VTK's parallel filters from now on.
void setVtkThreads(int threads);
int vtkEstimatedThreads();
const char* vtkBackend();

} // namespace voxira::bench
