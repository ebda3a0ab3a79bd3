/*
 * Builds a dialog with an icon and a header line, a read-only text area for messages, and an OK
 * button. setMessages fills the text area with one paragraph per message, and the getters return
 * the header and the whole text for callers to read back.
 */
#include "gui/editing/VxStackErrorDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace voxira {

VxStackErrorDialog::VxStackErrorDialog(QWidget* parent)
    : QDialog(parent), header_(new QLabel(QStringLiteral("Errors/warnings"), this)),
      messages_(new QTextEdit(this))
{
    auto* icon = new QLabel(this);
    // Loads the icon from the application's Qt resources.
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/stack-error.xpm")));
    // Shows the header literally, so markup characters in it are never rendered.
    header_->setTextFormat(Qt::PlainText);

    messages_->setReadOnly(true);
    // Keeps the message area at least 400 by 300 pixels so long lists stay readable.
    messages_->setMinimumSize(400, 300);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(header_);
    row->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addLayout(row);
    layout->addWidget(messages_, 1);
    layout->addWidget(ok, 0, Qt::AlignCenter);

    setWindowTitle(QStringLiteral("Stack error messages"));
}

VxStackErrorDialog::~VxStackErrorDialog() = default;

void VxStackErrorDialog::setHeader(const QString& header)
{
    header_->setText(header);
}

void VxStackErrorDialog::setMessages(const std::vector<std::string>& messages)
{
    // Any earlier text remains when the list is empty.
    if (messages.empty()) return;
    // Plain text: the messages quote file contents, which must not be read as markup.
    messages_->setPlainText(QString::fromUtf8(messages.front()));
    // The cursor starts at the end of the first message and each later one goes into a new block.
    // For {"a", "b", "c"} this gives three paragraphs, and getText returns "a\nb\nc".
    QTextCursor cursor(messages_->document());
    cursor.movePosition(QTextCursor::End);
    for (std::size_t i = 1; i < messages.size(); ++i) {
        cursor.insertBlock();
        // insertText adds plain text, so markup in a message is shown literally.
        cursor.insertText(QString::fromUtf8(messages[i]));
    }
}

QString VxStackErrorDialog::getHeader() const
{
    return header_->text();
}

QString VxStackErrorDialog::getText() const
{
    return messages_->toPlainText();
}

} // namespace voxira
