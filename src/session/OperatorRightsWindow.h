#pragma once

#include "storage/Recordset.h"

#include <QDialog>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace tolvane {

// The operator rights window: choose an operator, tick the eleven rights,
// add and delete operators. It works on the session's operators and puts it
// back on the current operator's row when it closes. Counts in openWindowCount
// while open.
class OperatorRightsWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRightCount = 11;
    // The caption of each right, tag1 first, as the window lists them.
    static QString rightCaption(int tag);

    explicit OperatorRightsWindow(QWidget* parent = nullptr);
    ~OperatorRightsWindow() override;

    void done(int result) override;

private:
    void fillOperators();
    void chooseOperator(int index);
    void showNoOperator();
    void storeShownFlags();
    void deleteOperator();
    void addOperator();
    void appendOperator(const QString& name);
    void finish();

    QComboBox* cboSysUser_ = nullptr;
    QGroupBox* frame_ = nullptr;
    std::array<QCheckBox*, kRightCount> checks_{};
    QPushButton* cmdNewSysUser_ = nullptr;
    QPushButton* cmdDel_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    // The row whose flags the boxes show; written back when another
    // operator is chosen or the window closes.
    std::optional<Recordset::Bookmark> shownRow_;
    bool finished_ = false;
};

}  // namespace tolvane
