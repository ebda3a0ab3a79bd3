/*
 * Times the rigid fit, group registration, polynomial and thin-plate-spline warps, the residual,
 * and a chained run of shape fusion, all on synthetic tubes. FusionSets builds one reference tube
 * per set, each turned, shifted and bent a little more than the one before, and hands the sets to
 * a Fusion or a ShapeSetGroup by pointer. Benchmarks that rebuild the sets in every iteration keep
 * that setup out of the timing with PauseTiming. The run-steps benchmark times the same three
 * steps called directly and wrapped in a FusionRun with a progress monitor.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/fusion/Fusion.h"
#include "core/fusion/FusionRun.h"
#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/ShapeSet.h"
#include "core/geometry/Vertices.h"
#include "core/registration/LeastSquaresRigidShapeRegistration.h"
#include "core/registration/ShapeSetGroup.h"
#include "core/registration/TargetShapeSetGroupRegistration.h"

using namespace voxira;

namespace {

// A closed tube of `curves` rings of `size` points along z, turned by angle about z, shifted
// along x and bent a little per member.
QuadMesh<float>* fusionTube(int curves, int size, double angle, double shift, double bend)
{
    CurveStack<float> stack;
    // c and s turn every point of the ring about the z axis by angle.
    const double c = std::cos(angle), s = std::sin(angle);
    for (int j = 0; j < curves; ++j) {
        Vertices<float> ring(3, 0, size, size);
        Vector<float> v(3);
        const double z = 0.2 * j;
        for (int k = 0; k < size; ++k) {
            const double a = 2 * M_PI * k / size;
            // The cos a and sin 2a terms make the cross-section lopsided, and the radius grows by
            // 0.01 per ring along z.
            const double r = 2 + 0.6 * std::cos(a) + 0.3 * std::sin(2 * a) + 0.01 * j;
            // bend pushes x by a sine of z, and y is squeezed to 0.7 of the radius.
            const double x = r * std::cos(a) + bend * std::sin(0.3 * z), y = 0.7 * r * std::sin(a);
            v[0] = static_cast<float>(c * x - s * y + shift);
            v[1] = static_cast<float>(s * x + c * y);
            v[2] = static_cast<float>(z);
            ring.appendVertex(v);
        }
        stack.appendLayer(Curve<float>(ring, false));
    }
    // The mesh is returned from new, and FusionSets hands it straight to a ShapeSet.
    return new QuadMesh<float>(stack);
}

// n sets of one reference tube each, slightly different per set.
struct FusionSets {
    std::vector<ShapeSet<float>> sets;
    FusionSets(int n, int curves, int size) : sets(n)
    {
        for (int i = 0; i < n; ++i)
            sets[i].add(fusionTube(curves, size, 0.03 * i, 0.1 * i, 0.05 * i), true);
    }
    ~FusionSets()
    {
        for (auto& s : sets)
            s.clear();
    }
    void addTo(Fusion<float>& fusion)
    {
        // The Fusion only receives pointers, so the FusionSets must outlive it; each benchmark
        // declares the sets first, so the Fusion is destroyed before them.
        for (auto& s : sets)
            fusion.addShapeSet(&s);
    }
};

void BM_LeastSquaresRigidFit10k(benchmark::State& state)
{
    const int n = 10000;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> u(-5, 5);
    Vertices<float> moving(3, 0, n, n), target(3, 0, n, n);
    Vector<float> p(3), q(3);
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<float>(u(random));
        // The target is a known rigid motion: a turn about z of about 36.87 degrees (cosine 0.8,
        // sine 0.6) followed by the translation (1, -2, 0.5).
        q[0] = 0.8f * p[0] - 0.6f * p[1] + 1;
        q[1] = 0.6f * p[0] + 0.8f * p[1] - 2;
        q[2] = p[2] + 0.5f;
        moving.appendVertex(p);
        target.appendVertex(q);
    }
    LeastSquaresRigidShapeRegistration<float> fit;
    for (auto _ : state) {
        fit.fit(moving, target);
        // Passing the translation to DoNotOptimize keeps the fit's result live.
        benchmark::DoNotOptimize(fit.getTranslation().getData());
    }
}

// Four sets of one 100 x 100 mesh, registered onto set 0.
void BM_TargetGroupRegistration(benchmark::State& state)
{
    for (auto _ : state) {
        // Building the sets and the group is paused out of the timing, so only apply is measured.
        state.PauseTiming();
        FusionSets s(4, 100, 100);
        ShapeSetGroup<float> group;
        for (auto& set : s.sets)
            group.add(&set);
        TargetShapeSetGroupRegistration<float> registration;
        // Set 0 is the target and is also one of the group being registered.
        registration.setTarget(&s.sets[0]);
        state.ResumeTiming();
        registration.apply(group);
    }
}

void BM_FusionWarpPolynomial(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FusionSets s(4, 100, 100);
        Fusion<float> fusion;
        s.addTo(fusion);
        // The target holds the references of set 0 and is taken before timing resumes.
        const ShapeSet<float> target = s.sets[0].references();
        state.ResumeTiming();
        fusion.warpPolynomial(target, 2);
    }
}

// Arg: match (0 or 1).
void BM_FusionResidual(benchmark::State& state)
{
    // The sets and the fusion are built once, and the residual is timed over the same shapes in
    // every iteration.
    FusionSets s(4, 100, 100);
    Fusion<float> fusion;
    s.addTo(fusion);
    for (auto _ : state)
        fusion.computeResidual(state.range(0) != 0);
}

// Arg: control vertices per set (curves of 25 vertices); two sets warped onto a third.
void BM_FusionThinPlateSpline(benchmark::State& state)
{
    // Control vertices are split into curves of 25: 500 gives 20 curves and 2000 gives 80.
    const int curves = static_cast<int>(state.range(0)) / 25;
    for (auto _ : state) {
        state.PauseTiming();
        FusionSets s(3, curves, 25);
        Fusion<float> fusion;
        // Only sets 1 and 2 join the fusion, while set 0 supplies the target, so each warp fits
        // two sets, as the counter records.
        fusion.addShapeSet(&s.sets[1]);
        fusion.addShapeSet(&s.sets[2]);
        const ShapeSet<float> target = s.sets[0].references();
        state.ResumeTiming();
        fusion.warpThinPlateSpline(target);
    }
    state.counters["fits"] = 2;
}

// The steps of a run on four sets of one 100 x 100 mesh: registration onto set 0, the mean,
// the polynomial warp of degree 2 onto it. Arg: 0 called one after the other, 1 as a FusionRun
// with its statuses and progress chain (the cost of the sequence itself).
void BM_FusionRunSteps(benchmark::State& state)
{
    // An argument of 1 takes the FusionRun path, and 0 calls the steps directly.
    const bool sequenced = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        FusionSets s(4, 100, 100);
        Fusion<float> fusion;
        s.addTo(fusion);
        ShapeSetGroup<float> group;
        std::vector<ShapeSet<float>*> sets;
        for (auto& set : s.sets) {
            group.add(&set);
            sets.push_back(&set);
        }
        ShapeSet<float> mean;
        state.ResumeTiming();
        auto registerSets = [&](ProgressProxy& progress) {
            TargetShapeSetGroupRegistration<float> registration;
            registration.attach(&progress);
            registration.setTarget(&s.sets[0]);
            registration.apply(group);
        };
        // average writes mean and warp reads it, so the steps must run in this order.
        auto average = [&](ProgressProxy&) { mean = ShapeSet<float>::mean(sets); };
        auto warp = [&](ProgressProxy&) { fusion.warpPolynomial(mean.references(), 2); };
        if (sequenced) {
            FusionRun run;
            run.addStep("Registering shapes...", registerSets, true);
            run.addStep("Averaging shapes...", average);
            run.addStep("Warping shapes...", warp, true);
            ProgressMonitor monitor;
            run.attach(&monitor);
            // The monitor is attached both to the run and to its progress chain.
            run.progress().attach(&monitor);
            run.run();
        } else {
            // The direct path passes one ProgressProxy that has no monitor attached.
            ProgressProxy progress;
            registerSets(progress);
            average(progress);
            warp(progress);
        }
        state.PauseTiming();
        // Clearing the mean is paused out of the timing, like the setup.
        mean.clear();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_LeastSquaresRigidFit10k)->Unit(benchmark::kMillisecond);
// Three iterations each, because every iteration rebuilds four 100 x 100 meshes.
BENCHMARK(BM_TargetGroupRegistration)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FusionWarpPolynomial)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FusionRunSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FusionResidual)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// One iteration per size, because the warp cost grows with the number of control vertices.
BENCHMARK(BM_FusionThinPlateSpline)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
