#pragma once

#include <QFrame>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace voxira {

// The sorted list of image files of a new stack, one per slice, with "Add..." and
// "Remove". Paths are compared by code point, so the order does not depend on the locale.
class VxStackImageListEditor : public QFrame {
    Q_OBJECT

public:
    explicit VxStackImageListEditor(QWidget* parent = nullptr);
    ~VxStackImageListEditor() override;

    // The paths from the first row to the last.
    QStringList getImageFiles() const;

    // Asks for image files, starting in the input directory. When files were chosen, the
    // directory the file dialog ended in becomes the input directory. Empty when cancelled.
    static QStringList chooseImageFiles(QWidget* parent);

    QListWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

public slots:
    // Adds the image files chosen with chooseImageFiles.
    void addImages();
    void removeSelection();
    void selectionChange();

private:
    QListWidget* list_;
    QPushButton* remove_;
    QPushButton* add_;
};

} // namespace voxira
