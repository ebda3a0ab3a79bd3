#pragma once

#include <QStatusBar>

namespace voxira {

// A status bar used as a message line: a message longer than the line is drawn cut at the
// end with "..." instead of being clipped mid-letter; the message itself stays whole.
class ElidingStatusLine : public QStatusBar {
public:
    explicit ElidingStatusLine(QWidget* parent);

    // The longest start of the text that fits the width with "..." after it; the text itself
    // when it fits.
    static QString elided(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace voxira
