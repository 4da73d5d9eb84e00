#include "PageSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {

namespace {

constexpr QPageSize::PageSizeId kPapers[] = {QPageSize::A4, QPageSize::A3,     QPageSize::A5,
                                             QPageSize::B5, QPageSize::Letter, QPageSize::Legal};

QDoubleSpinBox* makeLength(QWidget* parent, const char* name, qreal value, qreal most)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setRange(0, most);
    box->setDecimals(1);
    box->setValue(value);
    return box;
}

}  // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& setup, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      original_(setup)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("页面设置"));

    cboPaper = new QComboBox(this);
    cboPaper->setObjectName(QStringLiteral("cboPaper"));
    for (QPageSize::PageSizeId id : kPapers) cboPaper->addItem(QPageSize::key(id), int(id));
    if (cboPaper->findData(int(setup.paper.id())) < 0)
        cboPaper->addItem(setup.paper.key(), int(setup.paper.id()));
    cboPaper->setCurrentIndex(cboPaper->findData(int(setup.paper.id())));
    cekLandscape = new QCheckBox(QStringLiteral("总是横向打印"), this);
    cekLandscape->setObjectName(QStringLiteral("cekLandscape"));
    cekLandscape->setChecked(setup.landscape);
    txtLeft = makeLength(this, "txtLeft", setup.marginsMm.left(), 100);
    txtTop = makeLength(this, "txtTop", setup.marginsMm.top(), 100);
    txtRight = makeLength(this, "txtRight", setup.marginsMm.right(), 100);
    txtBottom = makeLength(this, "txtBottom", setup.marginsMm.bottom(), 100);
    cboFont = new QFontComboBox(this);
    cboFont->setObjectName(QStringLiteral("cboFont"));
    cboFont->setCurrentFont(QFont(setup.fontFamily));
    cboFont->setEditText(setup.fontFamily);
    txtFontSize = makeLength(this, "txtFontSize", setup.fontSize, 72);
    txtFontSize->setMinimum(4);
    cekGrid = new QCheckBox(QStringLiteral("打印网格线"), this);
    cekGrid->setObjectName(QStringLiteral("cekGrid"));
    cekGrid->setChecked(setup.gridLines);
    txtHeader = new QLineEdit(setup.header, this);
    txtHeader->setObjectName(QStringLiteral("txtHeader"));
    txtFooter = new QLineEdit(setup.footer, this);
    txtFooter->setObjectName(QStringLiteral("txtFooter"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("纸张:"), cboPaper);
    form->addRow(QString(), cekLandscape);
    form->addRow(QStringLiteral("左边距(毫米):"), txtLeft);
    form->addRow(QStringLiteral("上边距(毫米):"), txtTop);
    form->addRow(QStringLiteral("右边距(毫米):"), txtRight);
    form->addRow(QStringLiteral("下边距(毫米):"), txtBottom);
    form->addRow(QStringLiteral("字体:"), cboFont);
    form->addRow(QStringLiteral("字号:"), txtFontSize);
    form->addRow(QString(), cekGrid);
    form->addRow(QStringLiteral("页眉:"), txtHeader);
    form->addRow(QStringLiteral("页脚:"), txtFooter);

    cmdOk = new QPushButton(QStringLiteral("确定 &O"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消 &C"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

PageSetup PageSetupDialog::setup() const
{
    PageSetup s = original_;
    s.paper = QPageSize(static_cast<QPageSize::PageSizeId>(cboPaper->currentData().toInt()));
    s.landscape = cekLandscape->isChecked();
    s.marginsMm =
        QMarginsF(txtLeft->value(), txtTop->value(), txtRight->value(), txtBottom->value());
    const QString family = cboFont->currentText().trimmed();
    if (!family.isEmpty()) s.fontFamily = family;
    s.fontSize = txtFontSize->value();
    s.gridLines = cekGrid->isChecked();
    s.header = txtHeader->text();
    s.footer = txtFooter->text();
    return s;
}

}  // namespace tolvane
