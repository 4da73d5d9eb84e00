/*
 * Edits a PageSetup in a fixed-size dialog. The constructor copies each setting into its control,
 * and setup() builds a new PageSetup from the controls, starting from the one the dialog was
 * given, whenever the caller asks.
 */
#include "PageSetupDialog.h"
#include "ui_PageSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace tolvane {

namespace {

// The papers the combo box always offers, in this order; each item's data is the QPageSize id,
// which setup() turns back into a paper.
constexpr QPageSize::PageSizeId kPapers[] = {QPageSize::A4, QPageSize::A3,     QPageSize::A5,
                                             QPageSize::B5, QPageSize::Letter, QPageSize::Legal};

}  // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& setup, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::PageSetupDialog>()),
      original_(setup)
{
    // The dialog takes the size of its layout, as Qt's own dialogs do:
    // nothing here is given in twips.
    ui_->setupUi(this);
    const Ui::PageSetupDialog& u = *ui_;
    for (QPageSize::PageSizeId id : kPapers) u.cboPaper->addItem(QPageSize::key(id), int(id));
    // A stored paper outside the list is appended, so findData below finds it and the dialog keeps
    // that paper instead of falling back to another.
    if (u.cboPaper->findData(int(setup.paper.id())) < 0)
        u.cboPaper->addItem(setup.paper.key(), int(setup.paper.id()));
    u.cboPaper->setCurrentIndex(u.cboPaper->findData(int(setup.paper.id())));
    u.cekLandscape->setChecked(setup.landscape);
    u.txtLeft->setValue(setup.marginsMm.left());
    u.txtTop->setValue(setup.marginsMm.top());
    u.txtRight->setValue(setup.marginsMm.right());
    u.txtBottom->setValue(setup.marginsMm.bottom());
    u.cboFont->setCurrentFont(QFont(setup.fontFamily));
    // The edit text is set after setCurrentFont, so the box shows the stored name as written,
    // whatever family the font box matched.
    u.cboFont->setEditText(setup.fontFamily);
    u.txtFontSize->setValue(setup.fontSize);
    u.cekGrid->setChecked(setup.gridLines);
    u.txtHeader->setText(setup.header);
    u.txtFooter->setText(setup.footer);
    connect(u.cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(u.cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

PageSetupDialog::~PageSetupDialog() = default;

PageSetup PageSetupDialog::setup() const
{
    // Starting from the given settings lets an empty font text keep the old family instead of
    // clearing it.
    PageSetup s = original_;
    // The paper comes from the current item's id data, not from its text.
    s.paper = QPageSize(static_cast<QPageSize::PageSizeId>(ui_->cboPaper->currentData().toInt()));
    s.landscape = ui_->cekLandscape->isChecked();
    s.marginsMm = QMarginsF(ui_->txtLeft->value(), ui_->txtTop->value(), ui_->txtRight->value(),
                            ui_->txtBottom->value());
    const QString family = ui_->cboFont->currentText().trimmed();
    if (!family.isEmpty()) s.fontFamily = family;
    s.fontSize = ui_->txtFontSize->value();
    s.gridLines = ui_->cekGrid->isChecked();
    s.header = ui_->txtHeader->text();
    s.footer = ui_->txtFooter->text();
    return s;
}

}  // namespace tolvane
