#include "gui/views/VxRootSliceEditWidget.h"

#include <QPainter>

#include "core/imaging/Image.h"
#include "core/imaging/ImageReader.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/StackSlice.h"

namespace voxira {

namespace {

// An 8-bit grey or 24-bit colour image as a QImage; a null image for any other kind.
QImage sliceEditQImage(const Image& image)
{
    QImage::Format format;
    if (image.getDepth() == 8 && !image.hasColormap())
        format = QImage::Format_Grayscale8;
    else if (image.getDepth() == 24)
        format = QImage::Format_RGB888;
    else
        return QImage();
    QImage result(image.getCols(), image.getRows(), format);
    const int bytes = image.getCols() * (image.getDepth() / 8);
    for (int row = 0; row < image.getRows(); ++row)
        std::copy_n(image.getLines()[row], bytes, result.scanLine(row));
    return result;
}

} // namespace

VxRootSliceEditWidget::VxRootSliceEditWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(64, 64);
}

VxRootSliceEditWidget::~VxRootSliceEditWidget() = default;

void VxRootSliceEditWidget::setSlice(StackSlice* slice)
{
    slice_ = slice;
    image_ = QImage();
    if (!slice_) {
        update();
        return;
    }
    // A slice without a readable image leaves the view empty: showing it is no command.
    try {
        const auto* file = dynamic_cast<const ImageSourceFile*>(&slice_->getImageSource());
        if (file) {
            Image image;
            ImageReader().read(image, *file);
            image_ = sliceEditQImage(image);
        }
    } catch (...) {
        image_ = QImage();
    }
    update();
}

void VxRootSliceEditWidget::clear()
{
    setSlice(nullptr);
}

void VxRootSliceEditWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (image_.isNull()) return;
    const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, image_);
}

} // namespace voxira
