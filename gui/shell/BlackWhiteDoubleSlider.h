#pragma once

#include <QFrame>

namespace voxira {

// Two handles on a black-to-white gradient setting the black and the white level of image
// display, both in [0, 1]. The levels change only by the mouse and leave only by the signal.
class BlackWhiteDoubleSlider : public QFrame {
    Q_OBJECT
public:
    explicit BlackWhiteDoubleSlider(QWidget* parent);

    // Whether the point lies on the disc of the handle drawn at the level.
    bool isOnHandle(const QPoint& point, float level) const;
    // Back to black 0 and white 1, repainted and announced.
    void reset();

signals:
    void valuesChanged(float black, float white);

protected slots:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int radius() const { return height() / 2; }

    float white_ = 1.0f;
    float black_ = 0.0f;
    bool blackDragged_ = false;
    bool whiteDragged_ = false;
};

} // namespace voxira
