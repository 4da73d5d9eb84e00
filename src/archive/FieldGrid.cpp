#include "FieldGrid.h"

#include "ui/Twips.h"

#include <QLabel>

namespace tolvane {

namespace {

// Places in twips.
constexpr int kFirstColumn = 495;
constexpr int kSecondColumn = 3900;
constexpr int kFirstRowTop = 1900;
constexpr int kRowStep = 435;
// From a column's start to its editor.
constexpr int kEditorOffset = 1310;
// Labels are right-aligned and reach this far left of their column, so a long
// custom item name still ends right in front of its editor.
constexpr int kLabelSpill = 400;
constexpr int kLabelDrop = 50;
constexpr int kFirstEditorWidth = 1935;
constexpr int kSecondEditorWidth = 2250;

}  // namespace

FieldGrid::FieldGrid() : column_(kFirstColumn), rowTop_(kFirstRowTop) {}

void FieldGrid::place(QLabel* label, QWidget* editor, bool wide)
{
    if (column_ != kFirstColumn) {
        column_ = kFirstColumn;
        rowTop_ += kRowStep;
    } else if (!wide) {
        column_ = kSecondColumn;
    } else {
        rowTop_ += kRowStep;
    }
    label->move(twipsPoint(column_ - kLabelSpill, rowTop_ + kLabelDrop));
    editor->move(twipsPoint(column_ + kEditorOffset, rowTop_));
    if (!wide)
        editor->resize(twips(column_ == kFirstColumn ? kFirstEditorWidth : kSecondEditorWidth),
                       editor->height());
    label->show();
    editor->show();
}

}  // namespace tolvane
