#pragma once

#include <QMutex>
#include <QOpenGLWidget>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "core/foundation/Vector.h"

namespace voxira {

class VxImageProxy;

// Draws one served image with OpenGL at a zoom, from a view origin (the image pixel at the
// top-left corner), with black and white levels; in best fit the zoom fits the whole image.
// Coordinates are image pixels of the full image; non-square pixels shrink the display along
// one axis. The image comes from the canvas's proxy, from the smallest copy still wide enough.
class VxImageWidgetCanvas : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit VxImageWidgetCanvas(QWidget* parent = nullptr);
    ~VxImageWidgetCanvas() override;

    // Created on first use, with its imageChanged() connected to imageProxyChange().
    VxImageProxy* getImageProxy();
    const VxImageProxy* getImageProxy() const;

    float getZoom() const { return zoom_; }
    bool isBestFit() const { return bestFit_; }
    QPoint& getOrigin() { return origin_; }
    const QPoint& getOrigin() const { return origin_; }
    float getBlackLevel() const { return black_; }
    float getWhiteLevel() const { return white_; }

    void setZoomFactor(float zoom);
    void setViewOrigin(const QPoint& origin);
    void setBestFit(bool on, bool roundUp);
    float getAspectFactorX() const;
    float getAspectFactorY() const;
    QSize getVisibleSize() const;
    QPoint getMaxOrigin() const;
    QRect getVisibleRect() const;
    void clampOrigin();
    void centerOn(const QPoint& point);
    QPoint getViewCenter() const;
    QPoint mapToImage(const QPoint& position) const;
    static Vector<int> toVector(const QPoint& point);
    void computeBestFit();
    // Clears to the background colour and sets a projection with (0, 0) at the top left.
    void setupView();

    virtual void clear();
    virtual VxImageProxy* createImageProxy();
    virtual void drawImage();

public slots:
    void setBlackAndWhite(float black, float white);
    void imageProxyChange();

protected:
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    mutable VxImageProxy* imageProxy_ = nullptr;
    QPoint origin_;
    float zoom_ = 1.0f;
    bool bestFit_ = true;
    float black_ = 0.0f;
    float white_ = 1.0f;
    QMutex lock_;
};

} // namespace voxira
