#pragma once

#include <QDialog>
#include <memory>

namespace tolvane {

namespace Ui {
class AboutWindow;
}

// The about window: the product name with its shadows and the version. A
// click anywhere closes it.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

    const Ui::AboutWindow& ui() const { return *ui_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::AboutWindow> ui_;
};

}  // namespace tolvane
