#include <benchmark/benchmark.h>

#include <vtkFloatArray.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkMarchingCubes.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include "bench/MarchingCubesBenchSupport.h"
#include "bench/peer/PeerBenchSupport.h"
#include "bench/peer/VtkThreads.h"
#include "core/foundation/Parallel.h"
#include "core/fusion/MarchingCubes.h"

using namespace voxira;

// Isosurface extraction against VTK on the sphere with noise (volume 0) and the five blobs
// (volume 1), without the closing border, with vertex normals and without scalars, at 1 and
// 8 threads: ours in a ThreadCountScope, vtkFlyingEdges3D through vtkSMPTools::Initialize
// (its backend is in the context). vtkMarchingCubes runs on one thread whatever the setting.
// The counters give the triangles, which agree between the three where the volume has no
// ambiguous cubes resolved differently.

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

void BM_MarchingCubes(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const VoxelMatrix<float>& v = bench::peerVolume(which);
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    MarchingCubes<float> mc;
    bench::CoreUse cores;
    for (auto _ : state) {
        TriMesh<float> mesh = mc.extract(v, bench::peerIso(which), false);
        state.counters["triangles"] = mesh.nTriangles();
    }
    cores.report(state);
}

void BM_VtkFlyingEdges(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    vtkNew<vtkImageData>& data = image(which);
    bench::setVtkThreads(static_cast<int>(state.range(1)));
    state.counters["vtk threads"] = bench::vtkEstimatedThreads();
    bench::CoreUse cores;
    for (auto _ : state) {
        vtkNew<vtkFlyingEdges3D> fe;
        fe->SetInputData(data);
        fe->SetValue(0, bench::peerIso(which));
        fe->ComputeNormalsOn();
        fe->ComputeGradientsOff();
        fe->ComputeScalarsOff();
        fe->Update();
        state.counters["triangles"] = static_cast<double>(fe->GetOutput()->GetNumberOfPolys());
    }
    cores.report(state);
}

void BM_VtkMarchingCubes(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    vtkNew<vtkImageData>& data = image(which);
    bench::setVtkThreads(static_cast<int>(state.range(1)));
    bench::CoreUse cores;
    for (auto _ : state) {
        vtkNew<vtkMarchingCubes> mc;
        mc->SetInputData(data);
        mc->SetValue(0, bench::peerIso(which));
        mc->ComputeNormalsOn();
        mc->ComputeScalarsOff();
        mc->Update();
        state.counters["triangles"] = static_cast<double>(mc->GetOutput()->GetNumberOfPolys());
    }
    cores.report(state);
}

const bool backendNamed = [] {
    benchmark::AddCustomContext("vtk_smp_backend", bench::vtkBackend());
    return true;
}();

} // namespace

BENCHMARK(BM_MarchingCubes)
    ->ArgNames({"volume", "threads"})
    ->ArgsProduct({{0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_VtkFlyingEdges)
    ->ArgNames({"volume", "threads"})
    ->ArgsProduct({{0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_VtkMarchingCubes)
    ->ArgNames({"volume", "threads"})
    ->ArgsProduct({{0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
