/*
 * Holds a model name in a line edit inside a group box and returns the text in simplified form.
 */
#include "gui/editing/VxModelNameEditor.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace voxira {

VxModelNameEditor::VxModelNameEditor(QWidget* parent) : QWidget(parent)
{
    auto* box = new QGroupBox(QStringLiteral("Name"), this);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(5, 5, 5, 5);
    lineEdit_ = new QLineEdit(box);
    inner->addWidget(lineEdit_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    // textEdited fires only on user edits, so setName and clear emit no modified().
    connect(lineEdit_, &QLineEdit::textEdited, this, &VxModelNameEditor::modified);
}

VxModelNameEditor::~VxModelNameEditor() = default;

void VxModelNameEditor::setName(const std::string& name)
{
    lineEdit_->setText(QString::fromStdString(name));
}

void VxModelNameEditor::clear()
{
    lineEdit_->clear();
}

std::string VxModelNameEditor::getName() const
{
    // simplified() trims both ends and collapses inner white space, so "  a   b " becomes "a b".
    // The text is then encoded in the local 8-bit encoding.
    return lineEdit_->text().simplified().toLocal8Bit().toStdString();
}

} // namespace voxira
