/*
 * Provides the Dialogs services with Qt's message, input, file, colour, font and print dialogs.
 * Button captions are set in Chinese, an empty title becomes the product title, and a missing
 * parent becomes the active window. File dialogs are always Qt's own widgets, which lets openFile
 * take typed addresses. Dialogs::instance gives the installed implementation, or this one when
 * none is installed.
 */
#include "MessageBoxDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>

namespace tolvane {

namespace {

QString titleOr(const QString& title)
{
    // An empty title, not only a null one, is replaced by the product title.
    return title.isEmpty() ? QString::fromUtf8(kProductTitle) : title;
}

QWidget* ownerOr(QWidget* parent)
{
    // The active window can itself be null, which leaves the dialog without an owner.
    return parent ? parent : QApplication::activeWindow();
}

QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    // None falls through to NoIcon.
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton button(Dialogs::Answer a)
{
    switch (a) {
    case Dialogs::Answer::Ok:
        return QMessageBox::Ok;
    case Dialogs::Answer::Cancel:
        return QMessageBox::Cancel;
    case Dialogs::Answer::Yes:
        return QMessageBox::Yes;
    case Dialogs::Answer::No:
        return QMessageBox::No;
    case Dialogs::Answer::Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::NoButton;
}

QFileDialog::Options fileOptions(const Dialogs::FileRequest& r)
{
    QFileDialog::Options o = QFileDialog::DontUseNativeDialog;
    // Overwrite confirmation is turned off only where typed names are accepted.
    if (r.acceptTypedNames) o |= QFileDialog::DontConfirmOverwrite;
    return o;
}

}  // namespace

void MessageBoxDialogs::message(const QString& text, Icon icon, const QString& title,
                                QWidget* parent)
{
    QMessageBox box(boxIcon(icon), titleOr(title), text, QMessageBox::Ok, ownerOr(parent));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

Dialogs::Answer MessageBoxDialogs::question(const QString& text, Icon icon, Buttons buttons,
                                            Answer defaultAnswer, const QString& title,
                                            QWidget* parent)
{
    // The buttons argument decides which buttons the box has; the default answer then marks one of
    // them, and an answer that is not among them leaves no default set.
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case Buttons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case Buttons::RetryCancel:
        set = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(boxIcon(icon), titleOr(title), text, set, ownerOr(parent));
    box.setDefaultButton(button(defaultAnswer));
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Yes, "是(&Y)"},
        {QMessageBox::No, "否(&N)"},
        {QMessageBox::Ok, "确定"},
        {QMessageBox::Cancel, "取消"},
        {QMessageBox::Retry, "重试(&R)"}};
    // Only buttons the box actually has are renamed, because button returns null for the others.
    for (const auto& [which, caption] : captions)
        if (QAbstractButton* b = box.button(which)) b->setText(QString::fromUtf8(caption));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Retry:
        return Answer::Retry;
    // Any other result, such as closing the box, counts as Cancel.
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> MessageBoxDialogs::inputText(const QString& prompt, const QString& initial,
                                                    bool masked, const QString& title,
                                                    QWidget* parent)
{
    QInputDialog d(ownerOr(parent));
    d.setWindowTitle(titleOr(title));
    d.setLabelText(prompt);
    d.setTextValue(initial);
    d.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    d.setOkButtonText(QStringLiteral("确定"));
    d.setCancelButtonText(QStringLiteral("取消"));
    // A cancelled input gives no value, while an accepted empty text is returned as an empty
    // string.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.textValue();
}

namespace {

// Where typed names are accepted, a typed address (scheme://…, a database
// server) is given back as typed instead of being read as a path.
class AddressFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    // Stays empty unless accept took a typed address.
    QString typedAddress;

    void accept() override
    {
        // The name field is found by Qt's object name for it, which exists because these dialogs
        // never use the native dialog.
        const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = name ? name->text().trimmed() : QString();
        // An address is taken only in AnyFile mode. QDialog::accept closes the dialog without
        // QFileDialog's own checks on the name.
        if (fileMode() == QFileDialog::AnyFile && typed.contains(QStringLiteral("://"))) {
            typedAddress = typed;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

std::optional<QString> MessageBoxDialogs::openFile(const FileRequest& r, QWidget* parent)
{
    AddressFileDialog d(ownerOr(parent), r.caption, r.fileName);
    d.setOptions(fileOptions(r));
    // Typed names allow any name; otherwise only an existing file can be chosen.
    d.setFileMode(r.acceptTypedNames ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setNameFilters(r.filters);
    if (!r.fileName.isEmpty()) d.selectFile(r.fileName);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // A typed address is returned before any selected file.
    if (!d.typedAddress.isEmpty()) return d.typedAddress;
    if (d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().constFirst();
}

std::optional<QString> MessageBoxDialogs::saveFile(const FileRequest& r, QWidget* parent)
{
    QFileDialog d(ownerOr(parent), r.caption, r.fileName);
    d.setOptions(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilters(r.filters);
    if (!r.fileName.isEmpty()) d.selectFile(r.fileName);
    // A cancel, or an accept with no file selected, gives no value.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().constFirst();
}

std::optional<Dialogs::SaveChoice> MessageBoxDialogs::saveFileAs(const FileRequest& r,
                                                                 QWidget* parent)
{
    QFileDialog d(ownerOr(parent), r.caption, r.fileName);
    d.setOptions(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilters(r.filters);
    if (!r.fileName.isEmpty()) d.selectFile(r.fileName);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    // The chosen name filter is returned along with the file.
    return SaveChoice{d.selectedFiles().constFirst(), d.selectedNameFilter()};
}

std::optional<QString> MessageBoxDialogs::folder(const QString& caption, const QString& initial,
                                                 QWidget* parent)
{
    const QString dir = QFileDialog::getExistingDirectory(ownerOr(parent), caption, initial,
                                                          QFileDialog::DontUseNativeDialog);
    // An empty path from the folder dialog is taken as a cancel.
    if (dir.isEmpty()) return std::nullopt;
    return dir;
}

std::optional<QColor> MessageBoxDialogs::color(const QColor& initial, QWidget* parent)
{
    const QColor c = QColorDialog::getColor(initial, ownerOr(parent));
    // The colour dialog gives an invalid colour on cancel.
    if (!c.isValid()) return std::nullopt;
    return c;
}

std::optional<QFont> MessageBoxDialogs::font(const QFont& initial, QWidget* parent)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, ownerOr(parent));
    if (!ok) return std::nullopt;
    return f;
}

std::unique_ptr<QPrintDialog> printerSetupDialog(QPrinter& printer, QWidget* owner)
{
    auto dialog = std::make_unique<QPrintDialog>(&printer, owner);
    // The OK buttons are found in the dialog's child button boxes; where there are none, the
    // caption stays as the dialog sets it.
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("确定"));
    }
    return dialog;
}

bool MessageBoxDialogs::printerSetup(QPrinter& printer, QWidget* parent)
{
    // The dialog is destroyed as soon as exec returns; only acceptance counts as true.
    return printerSetupDialog(printer, ownerOr(parent))->exec() == QDialog::Accepted;
}

void MessageBoxDialogs::beep()
{
    QApplication::beep();
}

namespace {
// The fallback used whenever nothing is installed; it lives for the whole run.
MessageBoxDialogs standardDialogs;
Dialogs* installed = nullptr;
}  // namespace

Dialogs& Dialogs::instance()
{
    // Each call looks up the installed pointer again, so install takes effect from the next call.
    return installed ? *installed : standardDialogs;
}

void Dialogs::install(Dialogs* dialogs)
{
    // The pointer is not owned and must outlive its use. Installing null brings back the standard
    // dialogs.
    installed = dialogs;
}

}  // namespace tolvane
