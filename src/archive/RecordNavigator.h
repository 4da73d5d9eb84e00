#pragma once

#include "storage/EngineError.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace tolvane {

class Recordset;

// The record navigator `dta`: first, previous, next and last buttons around a
// caption line, moving a record set it does not own. Moving before the first
// row stays on the first, moving past the last stays on the last.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    explicit RecordNavigator(QWidget* parent = nullptr);

    void setRecordset(Recordset* records) { records_ = records; }
    Recordset* recordset() const { return records_; }
    void setCaption(const QString& caption);
    QString caption() const;

    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

signals:
    // A move is about to leave the current row: bound editors store it now.
    void aboutToMove();
    // The current row changed (or may have): bound editors show it again.
    void repositioned();
    // A move failed; the current row is where the failure left it.
    void error(const tolvane::EngineError& error);

private:
    template <typename Move>
    void run(Move move);

    Recordset* records_ = nullptr;
    QToolButton* first_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* last_;
    QLabel* caption_;
};

}  // namespace tolvane
