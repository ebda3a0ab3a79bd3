/*
 * Builds the about box content: the logo on the left and, beside it, a rich text label holding a
 * bold heading followed by one paragraph per entry of aboutLines. text() builds that HTML on its
 * own, so it can be used without the widget. The label is sized from the plain text of each line,
 * and the widget then fixes its size to what the layout needs.
 */
#include "gui/root/VxAboutWidget.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTextDocument>
#include <QVBoxLayout>

namespace voxira {

namespace {

const char* const aboutVersion = "0.1.0";
const char* const aboutDate = "2026-12-15";
// Each entry becomes its own paragraph; text() escapes them, so they are plain text, not HTML.
const char* const aboutLines[] = {
    "3-D reconstruction from serial-section images.",
    "Free software under the GNU General Public License, version 3 or later.",
};

} // namespace

QString VxAboutWidget::text()
{
    QString html = QStringLiteral(" <b>Voxira Version %1 (%2)</b>").arg(aboutVersion, aboutDate);
    for (const char* line : aboutLines)
        html += QStringLiteral("<p>") + QString::fromUtf8(line).toHtmlEscaped() +
                QStringLiteral("</p>");
    return html;
}

VxAboutWidget::VxAboutWidget(QWidget* parent) : QFrame(parent)
{
    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/logo/voxira.png")));
    auto* left = new QVBoxLayout;
    left->addWidget(logo);
    left->addStretch();

    auto* label = new QLabel(this);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text());
    // Wide enough for the longest line, so that no line wraps.
    const QFontMetrics metrics(label->font());
    // The heading is measured as plain text in the label's font, then every line; the widest sets
    // the label width.
    int width = metrics.horizontalAdvance(
        QStringLiteral("Voxira Version %1 (%2)").arg(aboutVersion, aboutDate));
    for (const char* line : aboutLines)
        width = std::max(width, metrics.horizontalAdvance(QString::fromUtf8(line)));
    // Two average character widths of slack are added to the widest line.
    label->setFixedWidth(width + metrics.averageCharWidth() * 2);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(label);
    layout->addStretch();
    // The whole frame is fixed at the layout's minimum size hint, so it neither grows nor shrinks
    // with its container.
    setFixedSize(minimumSizeHint());
}

} // namespace voxira
