#pragma once

#include <QList>
#include <QSplitter>
#include <QString>

namespace voxira {

// A splitter that stores its state in the settings store under its key at every handle move
// and restores it from there, or takes default sizes while the store has none.
class VxSplitter : public QSplitter {
    Q_OBJECT
public:
    VxSplitter(QWidget* parent, const QString& settingsKey);

    using QSplitter::addWidget;
    void addWidget(QWidget* widget, int defaultSize);
    // Called once by the owner after the widgets are added.
    void restoreSizes();

public slots:
    void splitterMove();

private:
    QString settingsKey_;
    QList<int> defaultSizes_;
};

} // namespace voxira
