/*
 * Holds two slices, their reduced 8-bit images and a world-to-canvas converter for each, plus the
 * registration in canvas pixels. loadImages sizes both converters to one physical scale and,
 * unless only items are shown, reads, filters and resizes the images. paintEvent composes the
 * background with the shifted and turned foreground through a 256×256 lookup table, then draws
 * frames, items and a border. Mouse drags change the canvas registration and emit it in slice
 * pixels, remembering what was sent so that setRegistration can recognise the echo. Angles are
 * floored to tenths of a degree both for drawing and for sending.
 */
#include "gui/windows/registration/VxRegistrationCanvas.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "core/filters/MeanFilter.h"
#include "core/foundation/Exception.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSource.h"
#include "core/imaging/ResizeXForm.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxPrompter.h"
#include "gui/windows/registration/VxCanvasPainter.h"

namespace voxira {

namespace {

constexpr double registrationCanvasPi = 3.14159265358979323846;

// floor(v + 0.5): the nearest integer, halves up.
int nearest(double v)
{
    // Halves go up on both sides of zero: nearest(2.5) = 3 and nearest(−2.5) = −2.
    return static_cast<int>(std::floor(v + 0.5));
}

// The four corners of the foreground's canvas image (top left, top right, bottom right,
// bottom left) turned about its centre.
std::array<QPoint, 4> turnedCorners(const QRect& f, double c, double s)
{
    // Integer centre of the inclusive rectangle: 0..199 gives 99.
    const int fcx = (f.left() + f.right()) / 2;
    const int fcy = (f.top() + f.bottom()) / 2;
    const std::array<QPoint, 4> corners = {f.topLeft(), f.topRight(), f.bottomRight(),
                                           f.bottomLeft()};
    std::array<QPoint, 4> turned;
    for (int k = 0; k < 4; ++k) {
        const int dx = corners[k].x() - fcx;
        const int dy = corners[k].y() - fcy;
        // This is the forward rotation with y pointing down, so positive angles turn clockwise on
        // screen. At 90° (c = 0, s = 1), the corner (0,0) of a 200×100 rectangle centred at
        // (99,49) has dx = −99 and dy = −49, and lands at (148, −50).
        turned[k] = QPoint(fcx + nearest(c * dx - s * dy), fcy + nearest(s * dx + c * dy));
    }
    return turned;
}

QPoint middle(const QPoint& a, const QPoint& b)
{
    const float x = (static_cast<float>(a.x()) + static_cast<float>(b.x())) * 0.5f;
    const float y = (static_cast<float>(a.y()) + static_cast<float>(b.y())) * 0.5f;
    // This rounds the float midpoint halves up, as nearest does.
    return QPoint(static_cast<int>(std::floor(x + 0.5f)), static_cast<int>(std::floor(y + 0.5f)));
}

QVector<QRgb> greyColorTable()
{
    // Index i shows grey i, so the bytes of the composed image are grey values and can index the
    // transparency table directly.
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

} // namespace

VxRegistrationCanvas::VxRegistrationCanvas(QWidget* parent)
    : QFrame(parent), transparencyTable_(buildTransparencyTable(ImageTransparencyAddition))
{
    registerRegistrationType();
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setContentsMargins(10, 10, 10, 10);
    // The image is made before the first resize so that composeImages always has a valid image to
    // write into.
    makeComposedImage();
}

VxRegistrationCanvas::~VxRegistrationCanvas() = default;

float VxRegistrationCanvas::floorToTenth(float x)
{
    const float tenth = 0.1f;
    // For example, 12.37 gives 123 tenths, which is 12.3; −0.05 gives −1 tenth, which is −0.1.
    // Results carry single-precision error.
    const float tenths = std::floor(x / tenth);
    return tenths * tenth;
}

std::vector<unsigned char> VxRegistrationCanvas::buildTransparencyTable(ImageTransparencyMode mode)
{
    std::vector<unsigned char> table(256 * 256);
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            int v = 0;
            switch (mode) {
            case ImageTransparencyAddition:
                // For background 200 and foreground 100: Addition gives 150, Subtraction 100,
                // Multiplication 20000 >> 8 = 78, Minimum 100 and Maximum 200. Multiplication
                // never reaches 255: 255 × 255 >> 8 = 254.
                v = (i + j) / 2;
                break;
            case ImageTransparencySubtraction:
                v = std::abs(i - j);
                break;
            case ImageTransparencyMultiplication:
                v = (i * j) >> 8;
                break;
            case ImageTransparencyMinimum:
                v = std::min(i, j);
                break;
            case ImageTransparencyMaximum:
                v = std::max(i, j);
                break;
            }
            table[i * 256 + j] = static_cast<unsigned char>(v);
        }
    return table;
}

QSize VxRegistrationCanvas::maximumImageSize() const
{
    // Virtual geometry spans the whole virtual desktop, not only the primary monitor.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const double factor = scale_ * 0.01;
    // With a 1920×1080 desktop at 80 percent, this gives 1536×864.
    return QSize(nearest((desktop.right() - desktop.left() + 1) * factor),
                 nearest((desktop.bottom() - desktop.top() + 1) * factor));
}

void VxRegistrationCanvas::setSlice(StackSlice* slice)
{
    // Setting the same slice again keeps the images and the registration as they are.
    if (slice == foregroundSlice_) return;
    // clear(false) drops any pending echo and the images without repainting.
    clear(false);
    foregroundSlice_ = slice;
    backgroundSlice_ = slice ? slice->getPreviousSlice() : nullptr;
    // Loading does nothing without a background slice, so a slice with no previous slice shows no
    // images.
    if (slice) loadImages();
}

void VxRegistrationCanvas::clear(bool repaint)
{
    echoExpected_ = false;
    releaseImages();
    foregroundSlice_ = nullptr;
    backgroundSlice_ = nullptr;
    if (repaint) this->repaint();
}

void VxRegistrationCanvas::setRegistration(const Registration& registration)
{
    // Only the shift is compared; echoExpected_ is cleared before use, so only the first
    // registration after a drag can count as its echo.
    const bool echo = echoExpected_ && registration.getShiftX() == sent_.getShiftX() &&
                      registration.getShiftY() == sent_.getShiftY();
    echoExpected_ = false;
    registration_ = foregroundConverter_.worldToModel(registration);
    if (echo) {
        registration_.setShiftX(sentFrom_.getShiftX());
        registration_.setShiftY(sentFrom_.getShiftY());
    }
    // The mouse rotation restarts from the incoming angle exactly as given, not from the canvas
    // registration.
    accumulatedAngle_ = registration.getAngle();
    repaint();
}

void VxRegistrationCanvas::setScale(int percent)
{
    if (percent == scale_) return;
    scale_ = percent;
    // Without a foreground only the scale is stored, and the next setSlice loads with it.
    if (!foregroundSlice_) return;
    // The registration is held in slice pixels across the reload, because loadImages replaces the
    // converters' canvas rectangles; converting it back keeps the foreground at the same place on
    // the slice under the new scale.
    const Registration inSlice = foregroundConverter_.modelToWorld(registration_);
    loadImages();
    registration_ = foregroundConverter_.worldToModel(inSlice);
    repaint();
}

void VxRegistrationCanvas::reload()
{
    if (foregroundSlice_) loadImages();
    repaint();
}

void VxRegistrationCanvas::setCanvasMode(CanvasMode mode)
{
    if (mode == canvasMode_) return;
    canvasMode_ = mode;
    // Items-only mode sets the converters but reads no images, so leaving that mode loads them. A
    // failed load also leaves no images, so each later mode change retries.
    if (mode != CanvasModeItems && foregroundSlice_ && !foregroundImage_) loadImages();
    repaint();
}

void VxRegistrationCanvas::setTransparencyMode(ImageTransparencyMode mode)
{
    if (mode == transparencyMode_) return;
    transparencyMode_ = mode;
    // Each mode change rebuilds the full 65536-entry table.
    transparencyTable_ = buildTransparencyTable(mode);
    repaint();
}

void VxRegistrationCanvas::setFramesEnabled(bool enabled)
{
    if (enabled == framesEnabled_) return;
    framesEnabled_ = enabled;
    repaint();
}

void VxRegistrationCanvas::releaseImages()
{
    foregroundImage_.reset();
    backgroundImage_.reset();
}

bool VxRegistrationCanvas::hasImages() const
{
    // loading_ keeps paints triggered by progress notifications during a load from using
    // half-built images.
    return foregroundSlice_ && backgroundSlice_ && foregroundImage_ && backgroundImage_ &&
           !loading_;
}

void VxRegistrationCanvas::loadImages()
{
    if (!foregroundSlice_ || !backgroundSlice_) return;
    // The converters may change: canvas shifts sent before no longer apply.
    echoExpected_ = false;
    loading_ = true;
    releaseImages();
    // failing follows each step so that the warning names the slice whose extent or image failed.
    const StackSlice* failing = foregroundSlice_;
    try {
        const QSize limit = maximumImageSize();
        struct Extent {
            int cols, rows;
            double width, height;
        };
        auto extentOf = [&](const StackSlice* slice) {
            failing = slice;
            const ImageSource& source = slice->getImageSource();
            const PixelCalibration& calibration = slice->getPixelCalibration();
            // The physical size is the pixel count times the calibrated pixel size, in whatever
            // unit the calibration uses.
            return Extent{source.getCols(), source.getRows(),
                          source.getCols() * static_cast<double>(calibration.getPixelWidth()),
                          source.getRows() * static_cast<double>(calibration.getPixelHeight())};
        };
        const Extent fg = extentOf(foregroundSlice_);
        const Extent bg = extentOf(backgroundSlice_);
        foregroundConverter_.setWorld(0, 0, fg.cols, fg.rows);
        backgroundConverter_.setWorld(0, 0, bg.cols, bg.rows);

        // One physical length per canvas pixel for both slices, so both show at one scale.
        const double k = std::max({fg.width / limit.width(), fg.height / limit.height(),
                                   bg.width / limit.width(), bg.height / limit.height()});
        failing = foregroundSlice_;
        // Writing !(k > 0) also catches NaN, so zero-sized, NaN or infinite extents all end in the
        // catch block below.
        if (!(k > 0.0) || !std::isfinite(k))
            throwError<ValueError>("void VxRegistrationCanvas::loadImages()",
                                   "The slice images have no size on the canvas");
        auto canvasSize = [k](double length) {
            return static_cast<int>(std::floor(length / k + 0.5));
        };
        const int fw = canvasSize(fg.width), fh = canvasSize(fg.height);
        const int bw = canvasSize(bg.width), bh = canvasSize(bg.height);
        // The model rectangle of each converter is the size of its canvas image, in canvas pixels.
        foregroundConverter_.setModel(0, 0, fw, fh);
        backgroundConverter_.setModel(0, 0, bw, bh);

        // In items-only mode only the converters are set, and both images stay empty.
        if (canvasMode_ != CanvasModeItems) {
            MeanFilter filter;
            // The radius is half of k rounded halves up: k = 3 gives 2, and any k below 1 gives 0.
            filter.setRadius(static_cast<int>(std::floor(0.5 * k + 0.5)));
            ResizeXForm resize(ResizeXForm::Nearest);
            // Nearest-neighbour resizing without keeping the aspect ratio yields exactly w×h
            // pixels.
            resize.setKeepAspectRatio(false);
            auto load = [&](const StackSlice* slice, const char* which, int w, int h) {
                failing = slice;
                const std::string name(which);
                notifyProgressed("Loading " + name + " slice image...");
                auto image = std::make_unique<Image>();
                slice->readImage(*image);
                image->make8bits();
                notifyProgressed("Low-pass filtering " + name + " slice image...");
                filter.apply(*image);
                notifyProgressed("Resizing " + name + " slice image...");
                resize.setSize(w, h);
                resize.apply(*image);
                return image;
            };
            auto foreground = load(foregroundSlice_, "foreground", fw, fh);
            auto background = load(backgroundSlice_, "background", bw, bh);
            // Both images are loaded into locals first, so the members are set only when both
            // succeed.
            foregroundImage_ = std::move(foreground);
            backgroundImage_ = std::move(background);
            // The empty message clears the progress text.
            notifyProgressed(std::string());
        }
    } catch (...) {
        // The exception is captured first so that it can be reported after the cleanup.
        const std::exception_ptr error = std::current_exception();
        releaseImages();
        // After a failure, no images remain and loading_ is false, but the converters may already
        // hold the new rectangles.
        loading_ = false;
        notifyProgressed(std::string());
        VxPrompter::message(
            QMessageBox::Warning, this, QStringLiteral("Registration"),
            QStringLiteral("The image of slice \"%1\" cannot be shown.\n\n%2")
                .arg(QString::fromStdString(failing->getName()), VxExceptionBox::report(error)),
            QMessageBox::Ok, QMessageBox::NoButton, true);
        return;
    }
    loading_ = false;
}

void VxRegistrationCanvas::makeComposedImage()
{
    // The image is at least 1×1 so that it stays valid even when the contents rectangle is empty.
    const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    composedImage_ = QImage(size, QImage::Format_Indexed8);
    composedImage_.setColorTable(greyColorTable());
}

void VxRegistrationCanvas::composeImages()
{
    if (!hasImages()) return;
    const int width = composedImage_.width();
    const int height = composedImage_.height();
    const QRect b = backgroundConverter_.getModel();
    const QRect f = foregroundConverter_.getModel();
    const int fcx = (f.left() + f.right()) / 2;
    const int fcy = (f.top() + f.bottom()) / 2;

    // The angle is floored to the tenth that a drag sends, so the picture matches the sent
    // registration.
    const double a =
        floorToTenth(static_cast<float>(accumulatedAngle_)) * registrationCanvasPi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const std::array<QPoint, 4> corners = turnedCorners(f, c, s);
    // box is the bounding rectangle of the turned foreground, in foreground canvas coordinates.
    QRect box(corners[0], corners[0]);
    for (const QPoint& p : corners)
        box = box.united(QRect(p, p));

    // This offset puts the background centre on the canvas centre: a width of 801 and background
    // columns 0..599 give 400 − 299 = 101.
    const int bx = (width - 1) / 2 - (b.left() + b.right()) / 2;
    const int by = (height - 1) / 2 - (b.top() + b.bottom()) / 2;
    // The foreground centre goes on the canvas centre, moved by the canvas shift.
    const int fx = (width - 1) / 2 - fcx + registration_.getShiftX();
    const int fy = (height - 1) / 2 - fcy + registration_.getShiftY();

    // Index 255 is white. Foreground pixels outside the background blend against this value.
    composedImage_.fill(255);

    // The background, centred, rows copied whole where they overlap the canvas.
    const Image& background = *backgroundImage_;
    const int bcols = background.getCols();
    const int brows = background.getRows();
    // Columns and rows are clipped so that both the source and the destination stay in range.
    const int c0 = std::max(0, -bx);
    const int c1 = std::min(bcols, width - bx);
    if (c0 < c1)
        for (int r = std::max(0, -by); r < std::min(brows, height - by); ++r)
            std::copy(background.getLines()[r] + c0, background.getLines()[r] + c1,
                      composedImage_.scanLine(r + by) + c0 + bx);

    // The foreground by inverse mapping over its turned outline; the products of the columns
    // are tabulated once, those of a row once per row.
    const Image& foreground = *foregroundImage_;
    // Sampling is limited to pixels that both the model rectangle and the actual image contain.
    const QRect image = f.intersected(QRect(0, 0, foreground.getCols(), foreground.getRows()));
    // The range is the turned outline plus a small margin, clipped so that x + fx and y + fy stay
    // inside the canvas.
    const int x0 = std::max(box.left() - 2, -fx);
    const int x1 = std::min(box.right() + 1, width - 1 - fx);
    const int y0 = std::max(box.top() - 2, -fy);
    const int y1 = std::min(box.bottom() + 1, height - 1 - fy);
    if (x0 > x1 || y0 > y1) return;
    columnCos_.resize(x1 - x0 + 1);
    columnSin_.resize(x1 - x0 + 1);
    for (int x = x0; x <= x1; ++x) {
        // Each product is rounded on its own, so a source coordinate is the sum of two rounded
        // terms.
        columnCos_[x - x0] = nearest(c * (x - fcx));
        columnSin_[x - x0] = nearest(s * (x - fcx));
    }
    const unsigned char* table = transparencyTable_.data();
    const unsigned char* const* lines = foreground.getLines();
    for (int y = y0; y <= y1; ++y) {
        const int rowCos = nearest(c * (y - fcy));
        const int rowSin = nearest(s * (y - fcy));
        unsigned char* destination = composedImage_.scanLine(y + fy) + fx;
        for (int x = x0; x <= x1; ++x) {
            // This is the inverse rotation of turnedCorners: at 90°, a destination offset (dx, dy)
            // reads the source at offset (dy, −dx).
            const int srcX = fcx + columnCos_[x - x0] + rowSin;
            const int srcY = fcy + rowCos - columnSin_[x - x0];
            // Canvas pixels whose source falls outside the foreground keep their background or
            // white value unblended.
            if (!image.contains(srcX, srcY)) continue;
            unsigned char& value = destination[x];
            // The row is the current canvas value (background or white) and the column is the
            // foreground grey value.
            value = table[value * 256 + lines[srcY][srcX]];
        }
    }
}

void VxRegistrationCanvas::drawImages(QPainter& painter)
{
    // Without images nothing is drawn here, not even white; paintEvent still draws the items and
    // the border.
    if (!hasImages()) return;
    const QRect contents = contentsRect();
    if (canvasMode_ == CanvasModeItems) {
        // This branch is reached only when images loaded under an earlier mode remain, since
        // loading in items-only mode reads none.
        painter.fillRect(contents, Qt::white);
    } else {
        composeImages();
        painter.drawImage(contents.topLeft(), composedImage_);
    }
    if (framesEnabled_) drawFrames(painter, contents);
}

void VxRegistrationCanvas::drawFrames(QPainter& painter, const QRect& contents)
{
    const int width = composedImage_.width();
    const int height = composedImage_.height();
    const QRect b = backgroundConverter_.getModel();
    const QRect f = foregroundConverter_.getModel();
    // These are the same offsets that composeImages uses, shifted by the contents origin into
    // widget coordinates.
    const int bx = (width - 1) / 2 - (b.left() + b.right()) / 2;
    const int by = (height - 1) / 2 - (b.top() + b.bottom()) / 2;
    const int fx = (width - 1) / 2 - (f.left() + f.right()) / 2 + registration_.getShiftX();
    const int fy = (height - 1) / 2 - (f.top() + f.bottom()) / 2 + registration_.getShiftY();

    QPen pen = painter.pen();
    pen.setColor(Qt::green);
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The background appears as a green frame with a dashed cross through its centre.
    const QRect frame = b.translated(bx + contents.left(), by + contents.top());
    painter.drawRect(frame);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    const int mx = (frame.left() + frame.right()) / 2;
    const int my = (frame.top() + frame.bottom()) / 2;
    painter.drawLine(mx, frame.top(), mx, frame.bottom());
    painter.drawLine(frame.left(), my, frame.right(), my);

    const double a =
        floorToTenth(static_cast<float>(accumulatedAngle_)) * registrationCanvasPi / 180.0;
    // The foreground appears as a blue turned outline with dashed lines joining the midpoints of
    // opposite sides, using the same floored angle as the picture.
    std::array<QPoint, 4> corners = turnedCorners(f, std::cos(a), std::sin(a));
    for (QPoint& p : corners)
        p += QPoint(fx + contents.left(), fy + contents.top());
    pen.setColor(Qt::blue);
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    painter.drawPolygon(QPolygon({corners[0], corners[1], corners[2], corners[3]}));
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(middle(corners[0], corners[1]), middle(corners[2], corners[3]));
    painter.drawLine(middle(corners[0], corners[3]), middle(corners[1], corners[2]));
}

void VxRegistrationCanvas::drawItems()
{
    // Items need only the foreground slice, not the images.
    if (!foregroundSlice_) return;
    const QRect contents = contentsRect();
    const QRect b = backgroundConverter_.getModel();
    const QRect f = foregroundConverter_.getModel();
    const int cx = (contents.left() + contents.right()) / 2;
    const int cy = (contents.top() + contents.bottom()) / 2;
    auto draw = [&](StackSlice* slice, const VxWMConverter& converter, const QPoint& offset,
                    float angle) {
        if (!slice) return;
        // Each slice gets its own painter, which ends its painting when it leaves scope before the
        // next one opens.
        VxCanvasPainter painter(this);
        painter.setConverter(converter);
        painter.setOffset(offset);
        painter.setAngle(angle);
        // Replacing the clip keeps item drawing inside the contents rectangle.
        painter.setClipRect(contents, Qt::ReplaceClip);
        for (int i = 0; i < slice->getNumItems(); ++i)
            painter.drawItem(*slice->getItem(i));
    };
    draw(backgroundSlice_, backgroundConverter_,
         QPoint(cx - (b.left() + b.right()) / 2, cy - (b.top() + b.bottom()) / 2), 0.0f);
    draw(foregroundSlice_, foregroundConverter_,
         QPoint(cx + registration_.getShiftX() - (f.left() + f.right()) / 2,
                cy + registration_.getShiftY() - (f.top() + f.bottom()) / 2),
         registration_.getAngle());
}

void VxRegistrationCanvas::paintEvent(QPaintEvent*)
{
    const QRect contents = contentsRect();
    {
        QPainter painter(this);
        painter.setClipRect(contents);
        drawImages(painter);
    }
    // The black border is drawn last, on top of the images and the items.
    if (canvasMode_ != CanvasModeImages) drawItems();
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 0, 255)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(contents);
}

void VxRegistrationCanvas::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The contents are rebuilt on the next paint at the new size.
    makeComposedImage();
}

void VxRegistrationCanvas::mousePressEvent(QMouseEvent* event)
{
    // Other buttons keep the drag mode of the previous press.
    if (event->button() == Qt::LeftButton)
        dragMode_ = 0;
    else if (event->button() == Qt::RightButton)
        dragMode_ = 1;
    const QPoint p = event->position().toPoint();
    lastX_ = p.x();
    lastY_ = p.y();
}

void VxRegistrationCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // Moves with no button held are ignored.
    if (event->buttons() == Qt::NoButton) return;
    const QPoint p = event->position().toPoint();
    if (dragMode_ == 0) {
        // The shift grows by the mouse step in canvas pixels, so every move in this mode emits.
        registration_.setShiftX(registration_.getShiftX() + p.x() - lastX_);
        registration_.setShiftY(registration_.getShiftY() + p.y() - lastY_);
        lastX_ = p.x();
        lastY_ = p.y();
    } else {
        const QRect contents = contentsRect();
        // The pivot is the foreground centre on the canvas: the contents centre plus the shift.
        const double cx = (contents.left() + contents.right()) / 2 + registration_.getShiftX();
        const double cy = (contents.top() + contents.bottom()) / 2 + registration_.getShiftY();
        const float before = floorToTenth(static_cast<float>(accumulatedAngle_));
        // The turn is the change in the pointer's bearing about the pivot, in degrees.
        accumulatedAngle_ +=
            (std::atan2(p.y() - cy, p.x() - cx) - std::atan2(lastY_ - cy, lastX_ - cx)) * 180.0 /
            registrationCanvasPi;
        // One wrap keeps the value in [0, 360) for steps smaller than a full turn: 359.5 + 1
        // becomes 0.5.
        if (accumulatedAngle_ >= 360.0)
            accumulatedAngle_ -= 360.0;
        else if (accumulatedAngle_ < 0.0)
            accumulatedAngle_ += 360.0;
        const float after = floorToTenth(static_cast<float>(accumulatedAngle_));
        lastX_ = p.x();
        lastY_ = p.y();
        // The last point is updated before this return, so turns smaller than a tenth add up in
        // accumulatedAngle_ without emitting.
        if (after == before) return;
        registration_.setAngle(after);
    }
    // What is sent is in slice pixels; sentFrom_ keeps the canvas shift it came from, for the echo
    // in setRegistration.
    sent_ = foregroundConverter_.modelToWorld(registration_);
    sentFrom_ = registration_;
    echoExpected_ = true;
    emit registrationChanged(sent_);
}

} // namespace voxira
