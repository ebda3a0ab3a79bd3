#pragma once

#include <QFrame>
#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

#include "core/foundation/ProgressSubject.h"
#include "gui/shell/CanvasMode.h"
#include "gui/shell/ImageTransparencyMode.h"
#include "gui/windows/registration/Registration.h"
#include "gui/windows/registration/VxWMConverter.h"

namespace voxira {

class Image;
class StackSlice;

// Superposes a slice (the foreground) on the slice before it (the background): both images
// reduced to fit the screen and merged pixel by pixel by a transparency mode, the foreground
// shifted and turned by the registration, and the model items of both drawn over them. The
// left button shifts the foreground, the right one turns it; every change goes out as a
// registration in foreground slice pixels.
class VxRegistrationCanvas : public QFrame, public ProgressSubject {
    Q_OBJECT

public:
    explicit VxRegistrationCanvas(QWidget* parent);
    ~VxRegistrationCanvas() override;

    // Makes the slice the foreground and the slice before it the background (the first
    // slice is its own background), then loads their images. Does not repaint.
    void setSlice(StackSlice* slice);
    // Forgets both slices and their images.
    void clear(bool repaint);
    // In foreground slice pixels; also restarts the mouse rotation from its angle. The echo
    // of the registration a drag just sent keeps the drag's own shift in canvas pixels, so
    // that moves smaller than a slice pixel add up instead of being rounded away.
    void setRegistration(const Registration& registration);
    int getScale() const { return scale_; }
    // Percent of the screen that the larger image may take; reloads the images.
    void setScale(int percent);
    // Loads the images again (a slice calibration changed) and repaints.
    void reload();

    StackSlice* getForegroundSlice() const { return foregroundSlice_; }
    StackSlice* getBackgroundSlice() const { return backgroundSlice_; }
    const Image* getForegroundImage() const { return foregroundImage_.get(); }
    const Image* getBackgroundImage() const { return backgroundImage_.get(); }
    const VxWMConverter& getForegroundConverter() const { return foregroundConverter_; }
    const VxWMConverter& getBackgroundConverter() const { return backgroundConverter_; }
    // In canvas pixels.
    const Registration& getCanvasRegistration() const { return registration_; }
    double getAccumulatedAngle() const { return accumulatedAngle_; }
    CanvasMode getCanvasMode() const { return canvasMode_; }
    ImageTransparencyMode getTransparencyMode() const { return transparencyMode_; }
    bool getFramesEnabled() const { return framesEnabled_; }
    bool isLoading() const { return loading_; }

    // Builds the composed image of the two slice images as the next paint shows it; nothing
    // without both images or while loading. The image is the size of the contents rectangle.
    void composeImages();
    const QImage& getComposedImage() const { return composedImage_; }

    // The screen size times the scale, rounded to whole pixels.
    QSize maximumImageSize() const;

    // floor(x / 0.1) * 0.1 in single precision.
    static float floorToTenth(float x);
    // 256 x 256 values, row = background grey value, column = foreground grey value.
    static std::vector<unsigned char> buildTransparencyTable(ImageTransparencyMode mode);

signals:
    void registrationChanged(const Registration& registration);

public slots:
    void setCanvasMode(CanvasMode mode);
    void setTransparencyMode(ImageTransparencyMode mode);
    void setFramesEnabled(bool enabled);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads, filters and reduces both slice images. A failure is reported to the user and
    // leaves no image, so that the canvas shows the items only.
    void loadImages();
    void readImages();
    void releaseImages();
    void makeComposedImage();
    void drawImages(QPainter& painter);
    void drawFrames(QPainter& painter, const QRect& contents);
    void drawItems();
    bool hasImages() const;

    StackSlice* foregroundSlice_ = nullptr;
    StackSlice* backgroundSlice_ = nullptr;
    std::unique_ptr<Image> foregroundImage_;
    std::unique_ptr<Image> backgroundImage_;
    VxWMConverter foregroundConverter_;
    VxWMConverter backgroundConverter_;
    QImage composedImage_;
    Registration registration_;
    CanvasMode canvasMode_ = CanvasModeImagesAndItems;
    int scale_ = 80;
    bool framesEnabled_ = false;
    ImageTransparencyMode transparencyMode_ = ImageTransparencyAddition;
    std::vector<unsigned char> transparencyTable_;
    double accumulatedAngle_ = 0.0;
    int dragMode_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
    // What the last mouse move sent, in slice pixels, and the shift it came from.
    bool echoExpected_ = false;
    Registration sent_;
    Registration sentFrom_;
    bool loading_ = false;
    // Per-column products of the last composition, kept to spare an allocation per paint.
    std::vector<int> columnCos_;
    std::vector<int> columnSin_;
};

} // namespace voxira
