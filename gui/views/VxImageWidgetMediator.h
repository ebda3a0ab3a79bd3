#pragma once

#include <QAction>
#include <QObject>
#include <QPoint>

#include "core/foundation/ProgressProxy.h"
#include "gui/shell/VxEventClient.h"

class QScrollBar;

namespace voxira {

class BlackWhiteDoubleSlider;
class ImageSource;
class PixelCalibration;
class VxImageProxy;
class VxImageServer;
class VxImageWidget;
class VxImageWidgetCanvas;
class VxImageWidgetMediatorPanDelegate;
class VxImageWidgetMediatorPixelInfoDelegate;
class VxImageWidgetStatusBar;

// The controller of an image widget: the zoom, scroll and centring actions, the scroll bars
// and status texts kept in step with the canvas, the canvas's proxy connected to an image
// server, and the pan and pixel-information delegates. It relays the served image's progress
// to its own monitors. Created without parent; the widget deletes it.
class VxImageWidgetMediator : public QObject, public ProgressProxy, public VxEventClient {
    Q_OBJECT
public:
    explicit VxImageWidgetMediator(VxImageWidget* widget);
    ~VxImageWidgetMediator() override;

    virtual void setCanvas(VxImageWidgetCanvas* canvas);
    virtual void setStatusBar(VxImageWidgetStatusBar* statusBar);
    virtual void setToolBar(QWidget* toolBar);
    virtual void initialize();
    virtual void refresh();

    void setScrollBars(QScrollBar* horizontal, QScrollBar* vertical);
    void setLevelsSlider(BlackWhiteDoubleSlider* slider) { levelsSlider_ = slider; }

    VxImageWidget* getWidget() const { return widget_; }
    VxImageWidgetCanvas* getCanvas() const { return canvas_; }
    bool hasCanvas() const { return canvas_ != nullptr; }
    VxImageWidgetStatusBar* getStatusBar() const { return statusBar_; }
    bool hasStatusBar() const { return statusBar_ != nullptr; }
    QWidget* getToolBar() const { return toolBar_; }
    bool hasToolBar() const { return toolBar_ != nullptr; }
    QScrollBar* getHorizontalScrollBar() const { return horizontalBar_; }
    QScrollBar* getVerticalScrollBar() const { return verticalBar_; }
    VxImageProxy* getImageProxy() const;
    VxImageWidgetMediatorPanDelegate* getPanDelegate() const { return panDelegate_; }
    VxImageWidgetMediatorPixelInfoDelegate* getPixelInfoDelegate() const
    {
        return pixelInfoDelegate_;
    }

    // The twelve actions, in their order: zoom in, zoom out, best fit, step up, down, right,
    // left, page up, down, right, left, centre.
    enum ActionIndex {
        ZoomIn,
        ZoomOut,
        BestFit,
        StepUp,
        StepDown,
        StepRight,
        StepLeft,
        PageUp,
        PageDown,
        PageRight,
        PageLeft,
        Center,
        ActionCount
    };
    QAction* getAction(ActionIndex index) const { return actions_[index]; }

    void setImageServer(VxImageServer* server);
    VxImageServer& getImageServer();
    bool hasImageServer() const { return imageServer_ != nullptr; }
    void unsetImageServer();
    void setImageSource(const ImageSource* source);
    void setPixelCalibration(const PixelCalibration& calibration);
    void setViewOrigin(const QPoint& origin);
    void setActionsEnabled(bool enabled);

    void updateActions();
    void updateScrollBars();
    void updateTypeText();
    void updateSizeText();
    void updateZoomText();

    void preferencesEvent(VxPreferencesEvent& event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The status texts for an image (also used by views that show images elsewhere).
    static QString typeText(int depth, bool indexed);
    static QString sizeText(int cols, int rows, long long bytes);
    static QString zoomText(float zoom);

public slots:
    void increaseZoomFactor();
    void decreaseZoomFactor();
    void bestFitZoomFactor();
    void stepScrollUp();
    void stepScrollDown();
    void stepScrollRight();
    void stepScrollLeft();
    void pageScrollUp();
    void pageScrollDown();
    void pageScrollRight();
    void pageScrollLeft();
    void centerView();
    void scrollBarChange();
    void imageProxyChange();

protected:
    void announceView();

private:
    void scrollBy(int dx, int dy);
    void zoomStep(bool in);

    VxImageWidget* widget_;
    VxImageWidgetCanvas* canvas_ = nullptr;
    VxImageWidgetStatusBar* statusBar_ = nullptr;
    QScrollBar* horizontalBar_ = nullptr;
    QScrollBar* verticalBar_ = nullptr;
    QWidget* toolBar_ = nullptr;
    BlackWhiteDoubleSlider* levelsSlider_ = nullptr;
    QAction* actions_[ActionCount] = {};
    VxImageWidgetMediatorPanDelegate* panDelegate_ = nullptr;
    VxImageWidgetMediatorPixelInfoDelegate* pixelInfoDelegate_ = nullptr;
    VxImageServer* imageServer_ = nullptr;
    // Disabled actions stay disabled whatever the view's state.
    bool actionsEnabled_ = true;
};

} // namespace voxira
