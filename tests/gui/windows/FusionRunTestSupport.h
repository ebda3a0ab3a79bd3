#pragma once
// Stacks built in code for the fusion run and window tests, and a worker run in a thread of
// its own as the window runs it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <cmath>
#include <string>
#include <vector>

#include "core/stack/Model.h"
#include "core/stack/ModelItemProperties.h"
#include "gui/shell/VxStack.h"
#include "gui/windows/fusion/VxFusion.h"
#include "gui/windows/fusion/VxFusionConfig.h"
#include "gui/windows/fusion/VxFusionStrategy.h"
#include "gui/windows/fusion/VxFusionSurfaceStructure.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/OpenStacks.h"

namespace voxira::testing {

// Where one stack's shapes lie: shifted by (dx, dy) pixels and turned by angle radians.
struct FusionRunPlacement {
    const char* name;
    int dx;
    int dy;
    double angle;
};

// The three stacks of the tests; the third lacks the "nucleus" model.
inline const std::vector<FusionRunPlacement>& fusionRunPlacements()
{
    static const std::vector<FusionRunPlacement> placements = {
        {"alpha", 0, 0, 0.0}, {"beta", 5, -3, 0.35}, {"gamma", -4, 4, -0.25}};
    return placements;
}

// An ellipse of semi-axes a and b about (50 + dx, 40 + dy), turned by the placement's angle.
inline test::Pixels fusionRunEllipse(const FusionRunPlacement& p, double a, double b, int vertices)
{
    test::Pixels points;
    for (int i = 0; i < vertices; ++i) {
        const double t = 2 * 3.14159265358979 * i / vertices;
        const double x = a * std::cos(t);
        const double y = b * std::sin(t);
        const double c = std::cos(p.angle);
        const double s = std::sin(p.angle);
        points.emplace_back(static_cast<int>(std::lround(50 + p.dx + c * x - s * y)),
                            static_cast<int>(std::lround(40 + p.dy + s * x + c * y)));
    }
    return points;
}

// A stack of six 100 x 80 sections: a closed "cell" on all six, a "dots" point model on
// three, and, when asked, a closed "nucleus" on four sections resampled to 6 x 12. No model
// defines item colours.
inline VxStack* openFusionRunStack(OpenStacks& open, const FusionRunPlacement& p, bool nucleus)
{
    VxStack* stack = open.open(p.name);
    stack->setSliceSpacing(3.0f);
    std::vector<StackSlice*> slices;
    for (int k = 0; k < 6; ++k)
        slices.push_back(test::addSlice(*stack, 100, 80));
    Model* cell = test::newModel(Primitive::Polygon, "cell");
    cell->setItemProperties(ModelItemProperties());
    for (int k = 0; k < 6; ++k)
        test::newItem(cell, slices[static_cast<std::size_t>(k)],
                      fusionRunEllipse(p, 12 + 2 * k, 7 + k, 24));
    stack->addModel(cell);
    Model* dots = test::newModel(Primitive::Polypoint, "dots");
    dots->setItemProperties(ModelItemProperties());
    for (int k : {0, 2, 4})
        test::newItem(dots, slices[static_cast<std::size_t>(k)], fusionRunEllipse(p, 5, 3, 4));
    stack->addModel(dots);
    if (nucleus) {
        Model* inner = test::newModel(Primitive::Polygon, "nucleus");
        inner->setItemProperties(ModelItemProperties());
        inner->getProperties().setQuadMeshWidth(12);
        inner->getProperties().setQuadMeshHeight(6);
        for (int k = 1; k < 5; ++k)
            test::newItem(inner, slices[static_cast<std::size_t>(k)],
                          fusionRunEllipse(p, 4 + k, 3, 16));
        stack->addModel(inner);
    }
    return stack;
}

inline std::vector<VxStack*> openFusionRunStacks(OpenStacks& open)
{
    std::vector<VxStack*> stacks;
    for (std::size_t i = 0; i < fusionRunPlacements().size(); ++i)
        stacks.push_back(openFusionRunStack(open, fusionRunPlacements()[i], i < 2));
    return stacks;
}

// A configuration of the stacks with "cell" as the one reference structure, 8 curves of 16.
inline VxFusionConfig<float> fusionRunConfig(const std::vector<VxStack*>& stacks,
                                             const VxFusionStrategy& strategy,
                                             const QString& name = QStringLiteral("run"))
{
    VxFusionSurfaceStructure<float> cell;
    cell.setName("cell");
    cell.setReferenceFlag(true);
    cell.setWidth(8);
    cell.setHeight(16);
    VxFusionConfig<float> config;
    config.setName(name);
    config.setStacks(stacks);
    config.setStructures({cell});
    config.setStrategy(strategy);
    return config;
}

// Runs the worker in a new thread, as the window does, and waits for the thread to end;
// queued signals are delivered before it returns.
inline void runFusionWorkerThread(VxFusion& worker)
{
    QThread thread;
    worker.moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, &worker, &VxFusion::run);
    thread.start();
    ASSERT_TRUE(thread.wait(120000)) << "the run did not end";
    EXPECT_EQ(worker.thread(), QCoreApplication::instance()->thread());
    QCoreApplication::processEvents();
}

} // namespace voxira::testing
