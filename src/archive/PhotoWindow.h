#pragma once

#include <QByteArray>
#include <QDialog>
#include <memory>

namespace tolvane {

namespace Ui {
class PhotoWindow;
}

// "照片全图": one photo shown large, stretched to the window. Modeless and
// owned by the main window; a click on the picture closes it.
class PhotoWindow : public QDialog {
    Q_OBJECT
public:
    explicit PhotoWindow(QWidget* owner = nullptr);
    ~PhotoWindow() override;

    // Shows picture (an empty one too) in the one open window, opening it
    // when there is none, and brings it to the front.
    static PhotoWindow* showPicture(const QByteArray& picture);
    void setPicture(const QByteArray& picture);

    // The window's widgets, as PhotoWindow.ui lays them out.
    const Ui::PhotoWindow& ui() const { return *ui_; }

private:
    std::unique_ptr<Ui::PhotoWindow> ui_;
};

}  // namespace tolvane
