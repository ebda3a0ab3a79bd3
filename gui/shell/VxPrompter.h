#pragma once

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace voxira {

// One question the GUI asks the user: a message box, a standard file dialog, a colour
// dialog or a whole-number or text input dialog.
struct VxPromptRequest {
    enum class Kind { Message, File, Color, Integer, Text };

    Kind kind = Kind::Message;
    QWidget* parent = nullptr;
    QString title; // window title; the caption of a file dialog

    // Message boxes.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString informativeText;
    bool plainText = false; // texts holding names from files are never read as rich text
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMap<QMessageBox::StandardButton, QString> buttonTexts; // standard buttons shown renamed

    // File dialogs.
    QString directory;       // start directory (and file name, if any)
    QString filter;          // Qt filter text, ";;" between filters
    QStringList nameFilters; // set with setNameFilters when not empty (takes over from filter)
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::Options options;
    QSize size; // the dialog is resized to it when valid

    // Colour dialogs.
    QColor color;

    // Input dialogs (label in text).
    int intValue = 0;
    int intMinimum = -2147483647;
    int intMaximum = 2147483647;
    int intStep = 1;
    std::function<void(int)> intValueChanged; // follows the value while the dialog runs
    QString textValue;
    QLineEdit::EchoMode echoMode = QLineEdit::Normal;
};

// The user's answer to a request.
struct VxPromptAnswer {
    QMessageBox::StandardButton button = QMessageBox::NoButton; // message boxes
    bool accepted = false;                                      // the dialogs
    QStringList fileNames;
    // The folder a file dialog ended in: the one chosen in a folder dialog, the one holding
    // the first chosen file otherwise.
    QString directory;
    QSize size;   // the size a file dialog ended with
    QColor color; // invalid when cancelled
    int intValue = 0;
    QString textValue;
};

// Every message box and standard dialog of the GUI goes through the installed prompter;
// the default one shows the Qt dialogs. Tests install their own.
class VxPrompter {
public:
    VxPrompter() = default;
    virtual ~VxPrompter() = default;
    VxPrompter(const VxPrompter&) = delete;
    VxPrompter& operator=(const VxPrompter&) = delete;

    virtual VxPromptAnswer prompt(const VxPromptRequest& request);

    // The installed prompter, or the default one.
    static VxPrompter& current();
    // Installs a prompter (null restores the default) and returns the one it replaces
    // (null for the default).
    static VxPrompter* install(VxPrompter* prompter);

    static VxPromptAnswer ask(const VxPromptRequest& request) { return current().prompt(request); }

    // The forms of the Qt static functions.
    static QMessageBox::StandardButton
    message(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
            bool plainText = false);
    static QMessageBox::StandardButton
    information(QWidget* parent, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    warning(QWidget* parent, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    critical(QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    question(QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    static QString getOpenFileName(QWidget* parent, const QString& caption,
                                   const QString& directory = QString(),
                                   const QString& filter = QString());
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                        const QString& directory = QString(),
                                        const QString& filter = QString());
    static QString getSaveFileName(QWidget* parent, const QString& caption,
                                   const QString& directory = QString(),
                                   const QString& filter = QString());
    static QString getExistingDirectory(QWidget* parent, const QString& caption,
                                        const QString& directory = QString());
    static QColor getColor(const QColor& initial, QWidget* parent,
                           const QString& title = QString());
    static int getInt(QWidget* parent, const QString& title, const QString& label, int value,
                      int minimum, int maximum, int step, bool* ok = nullptr);
    static QString getText(QWidget* parent, const QString& title, const QString& label,
                           QLineEdit::EchoMode echoMode = QLineEdit::Normal,
                           const QString& text = QString(), bool* ok = nullptr);

    // The dialogs the default prompter shows, set up from a request and not yet run.
    static std::unique_ptr<QMessageBox> buildMessageBox(const VxPromptRequest& request);
    static std::unique_ptr<QFileDialog> buildFileDialog(const VxPromptRequest& request);
    static std::unique_ptr<QColorDialog> buildColorDialog(const VxPromptRequest& request);
    static std::unique_ptr<QInputDialog> buildInputDialog(const VxPromptRequest& request);
};

} // namespace voxira
