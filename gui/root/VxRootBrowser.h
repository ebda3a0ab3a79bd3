#pragma once

#include <QWidget>

class QSplitter;

namespace voxira {

class VxSliceListWidget;
class VxStackListWidget;

// The open stacks above the slices of the current stack.
class VxRootBrowser : public QWidget {
    Q_OBJECT

public:
    explicit VxRootBrowser(QWidget* parent);

    VxSliceListWidget* getSliceListWidget() const { return sliceList_; }
    VxStackListWidget* getStackListWidget() const { return stackList_; }

public slots:
    void splitterMove();

private:
    VxSliceListWidget* sliceList_;
    VxStackListWidget* stackList_;
    QSplitter* splitter_;
};

} // namespace voxira
