#pragma once

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QLabel;
class QTextEdit;

namespace voxira {

// Lists the messages collected while a stack file was read. It only displays; the caller
// decides what becomes of the stack.
class VxStackErrorDialog : public QDialog {
    Q_OBJECT

public:
    explicit VxStackErrorDialog(QWidget* parent);
    ~VxStackErrorDialog() override;

    void setHeader(const QString& header);
    // The first message replaces the content, each further one is a new paragraph; an empty
    // list changes nothing.
    void setMessages(const std::vector<std::string>& messages);

    QString getHeader() const;
    QString getText() const;

private:
    QLabel* header_;
    QTextEdit* messages_;
};

} // namespace voxira
