#pragma once

#include <QDialog>

class QTextEdit;

namespace voxira {

// Shows the HTML summary of a fusion run, not modal. OK hides it; it is deleted with its
// parent window. It keeps its position and size in the settings.
class VxFusionSummaryDialog : public QDialog {
    Q_OBJECT

public:
    static const char* const posKey;
    static const char* const sizeKey;

    explicit VxFusionSummaryDialog(QWidget* parent);

    void setText(const QString& text);
    QTextEdit* textView() const { return textEdit; }

private:
    QTextEdit* textEdit;
};

} // namespace voxira
