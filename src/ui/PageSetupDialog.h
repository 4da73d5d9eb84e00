#pragma once

#include "PageSetup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;

namespace tolvane {

// "页面设置": the list printer's page settings, edited as a whole; the
// caller stores them when the dialog is accepted.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& setup, QWidget* owner = nullptr);

    PageSetup setup() const;

    QComboBox* cboPaper;
    QCheckBox* cekLandscape;
    QDoubleSpinBox* txtLeft;
    QDoubleSpinBox* txtTop;
    QDoubleSpinBox* txtRight;
    QDoubleSpinBox* txtBottom;
    QFontComboBox* cboFont;
    QDoubleSpinBox* txtFontSize;
    QCheckBox* cekGrid;
    QLineEdit* txtHeader;
    QLineEdit* txtFooter;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    PageSetup original_;
};

}  // namespace tolvane
