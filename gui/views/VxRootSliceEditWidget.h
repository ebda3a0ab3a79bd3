#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

#include "gui/views/VxSliceEditWidgetMediator.h"

class QToolBar;

namespace voxira {

class BlackWhiteDoubleSlider;
class StackSlice;
class VxImageServer;

// The view of the current slice in the root window. For now it shows the slice's image,
// scaled to fit, and nothing else.
class VxRootSliceEditWidget : public QWidget {
    Q_OBJECT

public:
    explicit VxRootSliceEditWidget(QWidget* parent);
    ~VxRootSliceEditWidget() override;

    void setBlackWhiteSlider(BlackWhiteDoubleSlider* slider) { slider_ = slider; }
    void setToolBar(QToolBar* toolBar) { toolBar_ = toolBar; }
    void setStatusBar(QWidget* statusBar) { statusBar_ = statusBar; }
    void initialise() {}
    VxSliceEditWidgetMediator* getMediator() { return &mediator_; }
    VxImageServer* getImageServer() const { return nullptr; }

    void setSlice(StackSlice* slice);
    void clear();
    StackSlice* getSlice() const { return slice_; }
    // The slice's image as read, null when it could not be read.
    const QImage& getImage() const { return image_; }

signals:
    void viewChanged(const QRect& rect);

public slots:
    void setViewOrigin(const QPoint& origin) { origin_ = origin; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VxSliceEditWidgetMediator mediator_;
    BlackWhiteDoubleSlider* slider_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QWidget* statusBar_ = nullptr;
    StackSlice* slice_ = nullptr;
    QImage image_;
    QPoint origin_;
};

} // namespace voxira
