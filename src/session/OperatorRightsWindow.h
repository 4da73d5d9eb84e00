#pragma once

#include "storage/Recordset.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;

namespace tolvane {

namespace Ui {
class OperatorRightsWindow;
}

// The operator rights window: choose an operator, tick the eleven rights,
// add and delete operators. It works on the session's operators and puts it
// back on the current operator's row when it closes. Counts in openWindowCount
// while open.
class OperatorRightsWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRightCount = 11;

    explicit OperatorRightsWindow(QWidget* parent = nullptr);
    ~OperatorRightsWindow() override;

    void done(int result) override;

    const Ui::OperatorRightsWindow& ui() const { return *ui_; }

private:
    void fillOperators();
    void chooseOperator(int index);
    void showNoOperator();
    void storeShownFlags();
    void deleteOperator();
    void addOperator();
    void appendOperator(const QString& name);
    void finish();

    std::unique_ptr<Ui::OperatorRightsWindow> ui_;
    // The box of each right, tag1 first.
    std::array<QCheckBox*, kRightCount> checks_{};
    // The row whose flags the boxes show; written back when another
    // operator is chosen or the window closes.
    std::optional<Recordset::Bookmark> shownRow_;
    bool finished_ = false;
};

}  // namespace tolvane
