#pragma once

#include <QFrame>
#include <QSize>

#include "gui/shell/CanvasMode.h"

namespace voxira {

class StackSlice;
class VxPanoramaCanvas;
class VxPanoramaLabel;

// One thumbnail of the panorama: the slice's canvas above its label, in a raised frame
// (sunken while selected). A left click selects it, a double click or Return activates it,
// Escape deactivates it; the tooltip gives the slice's index, name, sizes and depth.
class VxPanoramaItem : public QFrame {
    Q_OBJECT
public:
    explicit VxPanoramaItem(QWidget* parent = nullptr);
    ~VxPanoramaItem() override;

    void setSlice(StackSlice& slice);
    // ProgramError "No slice in this canvas" for a cleared item.
    StackSlice& getSlice();
    bool hasSlice() const;
    void clear();
    void setSelected(bool selected);

    VxPanoramaCanvas* getCanvas() const { return canvas_; }
    VxPanoramaLabel* getLabel() const { return label_; }

    // The four tooltip lines; names are escaped and shown as written.
    static QString toolTipText(StackSlice& slice);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void selected(VxPanoramaItem& item);
    void activated(VxPanoramaItem& item);
    void deactivated(VxPanoramaItem& item);

public slots:
    void setCanvasMode(CanvasMode mode);
    void setThumbnailSize(const QSize& size);
    void setLabelEnabled(bool enabled);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    VxPanoramaCanvas* canvas_;
    VxPanoramaLabel* label_;
};

} // namespace voxira
