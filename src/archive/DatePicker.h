#pragma once

#include <QDateEdit>

namespace tolvane {

// A date picker that Tab leaves, as every other field: the parts of the date
// are stepped with the arrow keys instead.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

}  // namespace tolvane
