#pragma once

#include "PageSetup.h"

#include <QDialog>
#include <memory>

namespace tolvane {

namespace Ui {
class PageSetupDialog;
}

// "页面设置": the list printer's page settings, edited as a whole; the
// caller stores them when the dialog is accepted.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& setup, QWidget* owner = nullptr);
    ~PageSetupDialog() override;

    PageSetup setup() const;

    const Ui::PageSetupDialog& ui() const { return *ui_; }

private:
    std::unique_ptr<Ui::PageSetupDialog> ui_;
    PageSetup original_;
};

}  // namespace tolvane
