#include "gui/views/VxPanorama.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>

#include "gui/shell/VxStack.h"

namespace voxira {

namespace {

// One slice's button: a click selects, a double click activates.
class PanoramaSliceButton : public QPushButton {
public:
    PanoramaSliceButton(StackSlice* slice, VxPanorama* panorama)
        : QPushButton(QString::fromStdString(slice->getName()), panorama), slice_(slice),
          panorama_(panorama)
    {
        connect(this, &QPushButton::clicked, panorama,
                [this] { emit panorama_->sliceSelected(*slice_); });
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { emit panorama_->sliceActivated(*slice_); }

private:
    StackSlice* slice_;
    VxPanorama* panorama_;
};

} // namespace

VxPanorama::VxPanorama(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this)) {}

void VxPanorama::clear()
{
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    slice_ = nullptr;
}

void VxPanorama::setStack(VxStack* stack)
{
    clear();
    if (!stack) return;
    constexpr int columns = 4;
    for (int i = 0; i < stack->getNumSlices(); ++i)
        grid_->addWidget(new PanoramaSliceButton(stack->getSlice(i), this), i / columns,
                         i % columns);
}

} // namespace voxira
