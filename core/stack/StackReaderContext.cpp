#include "core/stack/StackReaderContext.h"

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"

namespace voxira {

void StackReaderContext::setSlice(StackSlice* s)
{
    slice = s;
    model = nullptr;
    item = nullptr;
    sample = nullptr;
}

void StackReaderContext::setModel(Model* m)
{
    model = m;
    slice = nullptr;
    item = nullptr;
}

void StackReaderContext::setItem(ModelItem* i)
{
    item = i;
    slice = nullptr;
    model = nullptr;
}

void StackReaderContext::setStandardImage(StandardImage* s)
{
    standardImage = s;
    slice = nullptr;
    model = nullptr;
    item = nullptr;
    curve = nullptr;
}

void StackReaderContext::setCalibrationCurve(CalibrationCurve* c)
{
    curve = c;
    standardImage = nullptr;
    slice = nullptr;
}

void StackReaderContext::setSample(CalibrationSample* s)
{
    sample = s;
    slice = nullptr;
    model = nullptr;
    item = nullptr;
    standardImage = nullptr;
}

ModelProperties* StackReaderContext::getModelProperties() const
{
    return model ? &model->getProperties() : nullptr;
}

ModelItemProperties* StackReaderContext::getItemProperties() const
{
    if (model) return &model->getItemProperties();
    return item ? &item->getProperties() : nullptr;
}

} // namespace voxira
