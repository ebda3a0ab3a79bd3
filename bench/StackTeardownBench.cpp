// Closing a stack of many contours: the stack, its slices and models and every item go.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/geometry/Vertices.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelProperties.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"

namespace {

using namespace voxira;

constexpr int kSlices = 300;
constexpr int kModels = 22;

// Items spread as a stack file lists them: slice by slice, each slice's items model by model.
std::unique_ptr<Stack> makeStack(int items)
{
    auto stack = std::make_unique<Stack>();
    std::vector<Model*> models;
    for (int m = 0; m < kModels; ++m) {
        Model* model = new Model;
        model->getProperties().setPrimitive(Primitive::Polygon);
        stack->addModel(model);
        models.push_back(model);
    }
    const int perSlice = (items + kSlices - 1) / kSlices;
    int made = 0;
    for (int s = 0; s < kSlices; ++s) {
        StackSlice* slice = new StackSlice;
        slice->setStack(stack.get());
        stack->addSlice(slice);
        for (int i = 0; i < perSlice && made < items; ++i, ++made) {
            ModelItem* item = new ModelItem;
            item->setModel(models[static_cast<std::size_t>(i * kModels / perSlice)]);
            item->setSlice(slice);
            item->attach();
        }
    }
    return stack;
}

void BM_CloseStack(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Stack> stack = makeStack(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        stack.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_CloseStack)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(215517)->Unit(
    benchmark::kMillisecond)->Iterations(1);
