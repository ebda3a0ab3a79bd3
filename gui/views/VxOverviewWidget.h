#pragma once

#include <QCloseEvent>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace voxira {

class StackSlice;
class VxImageServer;

// A separate window that will show the whole current slice; so far an empty tool window
// that reports being closed.
class VxOverviewWidget : public QWidget {
    Q_OBJECT

public:
    VxOverviewWidget()
    {
        setWindowFlags(Qt::Tool);
        setWindowTitle(QStringLiteral("Overview"));
        resize(200, 200);
    }

    void initialise() {}
    void setImageServer(VxImageServer* server) { server_ = server; }
    void detachImageServer() { server_ = nullptr; }
    void setSlice(StackSlice* slice) { slice_ = slice; }
    StackSlice* getSlice() const { return slice_; }
    // Forgets the slice and hides the window.
    void clear()
    {
        slice_ = nullptr;
        hide();
    }

signals:
    void hidden();
    void localViewOriginChanged(const QPoint& origin);

public slots:
    void setLocalView(const QRect& rect) { localView_ = rect; }

protected:
    // Closed by its frame: the owner clears its check mark.
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        emit hidden();
    }

private:
    VxImageServer* server_ = nullptr;
    StackSlice* slice_ = nullptr;
    QRect localView_;
};

} // namespace voxira
