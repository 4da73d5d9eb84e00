#pragma once

#include <QDialog>

class QLabel;

namespace tolvane {

// The about window: the product name with its shadows and the version. A
// click anywhere closes it.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* lblVer_;
};

}  // namespace tolvane
