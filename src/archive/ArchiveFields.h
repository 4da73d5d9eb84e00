#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QWidget;

namespace tolvane {

namespace Ui {
class ArchiveWindow;
}

class EngineError;
class Recordset;

// The editors of the archive entry window bound to the columns of table
// dangan: shows a row in them, writes them into the pending row, and enables
// or locks them. The window's layout is ArchiveWindow.ui; this class only
// knows which editor holds which column.
class ArchiveFields {
public:
    // Binds the editors of ui, already set up on window, and empties them.
    ArchiveFields(const Ui::ArchiveWindow& ui, QWidget* window);

    // Every editor bound to a column, and the large custom item 1 box.
    QList<QWidget*> allEditors() const;

    // Shows the current row (an empty form without one). A column the table
    // lacks leaves its editor empty; other read failures go to onError and the
    // remaining editors are still filled.
    void showRow(Recordset& records, const std::function<void(const EngineError&)>& onError);
    void clear(bool keepWorkStart);
    // Writes the editors into the pending row: every editor for a new row,
    // only those changed since the row was shown for an edit. A value that
    // does not fit its column fails with a description that names the field;
    // refusedEditor() is then its editor.
    void writeRow(Recordset& records, bool all);
    QWidget* refusedEditor() const { return refused_; }

    // The editors' values now count as shown (a new row's defaults).
    void rememberShown();
    // Whether any editor holds other than what was shown: a value changed, a
    // picture chosen, a date being typed or a value already written.
    bool changed() const;

    // All editors enabled or not, text editors white or in the window's colour.
    void setEnabled(bool on);
    // The locks an edit puts on the fields whose right the operator lacks.
    void applyEditLocks(const std::function<bool(const QString& right)>& granted);

private:
    struct Binding {
        QString column;
        QWidget* editor;
    };
    QVariant editorValue(QWidget* editor) const;
    void setEditorValue(QWidget* editor, const QVariant& value);
    void lock(QWidget* editor);

    const Ui::ArchiveWindow& ui_;
    QWidget* window_;
    std::vector<Binding> bindings_;
    QHash<QWidget*, QVariant> shown_;  // values as the row was shown
    QSet<QWidget*> written_;           // written into the pending row
    QWidget* refused_ = nullptr;
};

}  // namespace tolvane
