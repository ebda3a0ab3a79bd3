#include <benchmark/benchmark.h>

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkMarchingCubes.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include "bench/MarchingCubesBenchSupport.h"

using namespace voxira;

namespace {

// The benchmark volume as VTK image data: x along the columns, y along the rows, z along the
// planes, so that x varies fastest as in the volume's rows.
vtkNew<vtkImageData>& image(int which)
{
    static vtkNew<vtkImageData> images[2];
    vtkNew<vtkImageData>& data = images[which];
    if (data->GetNumberOfPoints() == 0) {
        const VoxelMatrix<float>& v = bench::peerVolume(which);
        const int n = bench::mcSide;
        data->SetDimensions(n, n, n);
        vtkNew<vtkFloatArray> values;
        values->SetNumberOfTuples(static_cast<vtkIdType>(n) * n * n);
        float* out = values->GetPointer(0);
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    *out++ = v(i, j, k);
        data->GetPointData()->SetScalars(values);
    }
    return data;
}

// vtkMarchingCubes on the sphere with noise (Arg 0) and the five blobs (Arg 1), with vertex
// normals and without scalars, as Voxira's extraction gives them.
void BM_VtkMarchingCubes(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    vtkNew<vtkImageData>& data = image(which);
    for (auto _ : state) {
        vtkNew<vtkMarchingCubes> mc;
        mc->SetInputData(data);
        mc->SetValue(0, bench::peerIso(which));
        mc->ComputeNormalsOn();
        mc->ComputeScalarsOff();
        mc->Update();
        state.counters["triangles"] = static_cast<double>(mc->GetOutput()->GetNumberOfPolys());
    }
}
BENCHMARK(BM_VtkMarchingCubes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
