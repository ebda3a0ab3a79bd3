/*
 * Edits the list of image files for a new stack. "Add..." asks for files through the shared
 * prompter and adds them to a list that keeps itself sorted, and "Remove" deletes the selected
 * rows. The Remove button is enabled only while at least one row is selected, and getImageFiles
 * reads the rows in display order.
 */
#include "gui/editing/VxStackImageListEditor.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxSettings.h"

namespace voxira {

VxStackImageListEditor::VxStackImageListEditor(QWidget* parent) : QFrame(parent)
{
    auto* group = new QGroupBox(QStringLiteral("Images"), this);
    list_ = new QListWidget(group);
    remove_ = new QPushButton(QStringLiteral("Remove"), group);
    add_ = new QPushButton(QStringLiteral("Add..."), group);
    // With sorting on, each added path is placed in ascending order, so row order is sorted order
    // rather than order of insertion.
    list_->setSortingEnabled(true);
    list_->sortItems(Qt::AscendingOrder);
    // Extended selection lets several rows be selected and removed at once.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Stays disabled until selectionChange sees a selection.
    remove_->setEnabled(false);

    connect(add_, &QPushButton::clicked, this, &VxStackImageListEditor::addImages);
    connect(remove_, &QPushButton::clicked, this, &VxStackImageListEditor::removeSelection);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            &VxStackImageListEditor::selectionChange);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    auto* inside = new QVBoxLayout(group);
    inside->addWidget(list_, 1);
    inside->addLayout(buttons);
    (new QVBoxLayout(this))->addWidget(group);
    // Fixes the minimum to the size hint so the group cannot be squeezed below its content.
    setMinimumSize(minimumSizeHint());
}

VxStackImageListEditor::~VxStackImageListEditor() = default;

QStringList VxStackImageListEditor::getImageFiles() const
{
    QStringList files;
    for (int row = 0; row < list_->count(); ++row)
        files << list_->item(row)->text();
    return files;
}

QStringList VxStackImageListEditor::chooseImageFiles(QWidget* parent)
{
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::File;
    request.parent = parent;
    request.title = QStringLiteral("Select image files");
    // Offers only the extensions listed in this filter.
    request.filter = QStringLiteral("*.tif *.TIF *.img");
    request.fileMode = QFileDialog::ExistingFiles;
    request.directory = VxSettings::getInputDirectory().absolutePath();
    request.size = QSize(400, 300);
    const VxPromptAnswer answer = VxPrompter::ask(request);
    // A cancel or an empty choice returns an empty list and leaves the stored input directory as
    // it was.
    if (!answer.accepted || answer.fileNames.isEmpty()) return QStringList();
    VxSettings::setInputDirectory(QDir(answer.directory));
    return answer.fileNames;
}

void VxStackImageListEditor::addImages()
{
    const QStringList files = chooseImageFiles(this);
    // The same path can be added twice; the list does not check for duplicates.
    if (!files.isEmpty()) list_->addItems(files);
}

void VxStackImageListEditor::removeSelection()
{
    // Walks backwards so taking a row does not shift the rows still to visit. With rows 1 and 2 of
    // four selected, row 2 is taken and then row 1.
    for (int row = list_->count() - 1; row >= 0; --row)
        if (list_->item(row)->isSelected()) delete list_->takeItem(row);
}

void VxStackImageListEditor::selectionChange()
{
    // Also runs after removeSelection empties the selection, which disables the button again.
    remove_->setEnabled(!list_->selectedItems().isEmpty());
}

} // namespace voxira
