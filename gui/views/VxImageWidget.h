#pragma once

#include <QRect>
#include <QWidget>

class QScrollBar;

namespace voxira {

class BlackWhiteDoubleSlider;
class VxImageServer;
class VxImageWidgetCanvas;
class VxImageWidgetMediator;
class VxImageWidgetStatusBar;

// A scrollable, zoomable view of one served image: an OpenGL canvas, two scroll bars and a
// mediator that owns the actions. Built in two steps: construction, the optional setters,
// then initialize().
class VxImageWidget : public QWidget {
    Q_OBJECT
public:
    explicit VxImageWidget(QWidget* parent = nullptr);
    ~VxImageWidget() override;

    // Effective only before initialize(); not owned.
    void setStatusBar(VxImageWidgetStatusBar* statusBar) { statusBar_ = statusBar; }
    void setToolBar(QWidget* toolBar) { toolBar_ = toolBar; }
    void setLevelsSlider(BlackWhiteDoubleSlider* slider) { levelsSlider_ = slider; }

    virtual void initialize();
    virtual VxImageWidgetCanvas* createCanvas();
    virtual VxImageWidgetMediator* createMediator();
    virtual VxImageWidgetStatusBar* createStatusBar();

    VxImageWidgetMediator* getMediator() const { return mediator_; }
    QScrollBar* getHorizontalScrollBar() const { return horizontalBar_; }
    QScrollBar* getVerticalScrollBar() const { return verticalBar_; }

    void setActionsEnabled(bool enabled);
    void setScrollBarsVisible(bool visible);
    void setImageServer(VxImageServer* server);
    VxImageServer& getImageServer();
    void unsetImageServer();
    void refresh();

signals:
    void viewChanged(const QRect& visible);

private:
    VxImageWidgetMediator* mediator_ = nullptr;
    QScrollBar* horizontalBar_ = nullptr;
    QScrollBar* verticalBar_ = nullptr;
    VxImageWidgetStatusBar* statusBar_ = nullptr;
    QWidget* toolBar_ = nullptr;
    BlackWhiteDoubleSlider* levelsSlider_ = nullptr;
};

} // namespace voxira
