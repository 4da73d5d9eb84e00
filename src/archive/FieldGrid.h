#pragma once

class QLabel;
class QWidget;

namespace tolvane {

// The grid below 出生年月 on the archive entry window that the optional fields
// flow through: two columns filled left to right, the first place beside
// 出生年月, and a wide field on a row of its own. Which fields are shown
// depends on the stored display flags, so the places are worked out each time
// the window opens.
class FieldGrid {
public:
    FieldGrid();

    // Moves label and editor to the next place and shows them. A wide editor
    // keeps its width; the others get the width of their column.
    void place(QLabel* label, QWidget* editor, bool wide);

private:
    // The column the last field took and its row's top, in twips.
    int column_;
    int rowTop_;
};

}  // namespace tolvane
