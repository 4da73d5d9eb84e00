#pragma once

#include "convert/Conversion.h"

#include <QDialog>
#include <memory>

namespace tolvane {

class OldDataSource;

namespace Ui {
class ConversionWindow;
}

// The window of a conversion of an earlier data file: once shown it converts
// the file into a new data file with its progress in the bar, then shows the
// report per table (rows read, written and refused with their reasons) and
// waits for 确定. It cannot be closed while the conversion runs.
class ConversionWindow : public QDialog {
    Q_OBJECT
public:
    ConversionWindow(OldDataSource& source, const QString& oldPath, ConversionTarget target,
                     QWidget* parent = nullptr);
    ~ConversionWindow() override;

    // What the conversion did; written is false when it failed.
    const ConversionReport& report() const { return report_; }

    const Ui::ConversionWindow& ui() const { return *ui_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void run();

    std::unique_ptr<Ui::ConversionWindow> ui_;
    OldDataSource& source_;
    ConversionTarget target_;
    ConversionReport report_;
    bool started_ = false;
    bool running_ = false;
};

}  // namespace tolvane
