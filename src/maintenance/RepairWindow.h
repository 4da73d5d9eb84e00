#pragma once

#include <QDialog>
#include <memory>

namespace tolvane {

namespace Ui {
class RepairWindow;
}

// The small window of the repair and structure check: when first shown it
// asks the engine to repair the data file, walks every table, field, field
// property, index, relation and stored query with progress, reports that the
// file has been repaired, or what is still damaged with the advice to
// restore a backup, and closes. Opened while the data file is closed.
class RepairWindow : public QDialog {
    Q_OBJECT
public:
    explicit RepairWindow(QWidget* parent = nullptr);
    ~RepairWindow() override;

    // Repairs the file at path and walks its structure, showing each name.
    // Returns the damage the repair left (the engine's problems, or why the
    // file does not open); empty when the file is sound.
    QStringList repairDataFile(const QString& path);

    const Ui::RepairWindow& ui() const { return *ui_; }

signals:
    // Each name or property text as it is shown in LblDbObj.
    void objectShown(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void run();
    void showObject(const QString& text);

    std::unique_ptr<Ui::RepairWindow> ui_;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace tolvane
