/*
 * Turns a record set into list rows in two ways. fillListView reads every record of a set into a
 * given ListView in one pass, and the main window's progress bar follows the rows. showRecordList
 * opens a snapshot and hands it to the single list window, whose own paging fills the list.
 * fillListView never throws for an unreadable value or move: each such step runs through silently
 * and is left out. showRecordList clears the wait cursor and sends any failure, a missing database
 * included, to reportError.
 */
#include "ListFill.h"

#include "CellText.h"
#include "ListView.h"
#include "ListWindow.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "storage/Silently.h"
#include "ui/ReportError.h"

#include <QProgressBar>

namespace tolvane {

void fillListView(Recordset& rs, ListView& list)
{
    // A fill lists what it can read: every failure below is left out of the
    // list, none is reported.
    list.removeColumns();
    bool empty = true;
    // empty starts true, so a set whose isEmpty() fails is treated as empty and the list keeps no
    // columns.
    silently("a set that cannot tell whether it has records lists nothing",
             [&] { empty = rs.isEmpty(); });
    if (empty) return;
    int count = 0;
    // The cursor goes to the last record and back before count() is read. If any of these three
    // steps fails, count stays 0, the bar is not shown and no space is reserved.
    silently("a set that cannot be counted is listed without progress", [&] {
        rs.moveLast();
        rs.moveFirst();
        count = rs.count();
    });

    MainFrame* frame = session().mainFrame;
    QProgressBar* bar = frame ? frame->progressBar() : nullptr;
    double progressStep = 0;
    if (bar && count > 0) {
        // The step is bar units per record: a maximum of 100 over 400 records gives 0.25, so row
        // 200 sets the bar to 50.
        progressStep = static_cast<float>(bar->maximum()) / static_cast<float>(count);
        bar->show();
    }

    const Session& s = session();
    const int fields = rs.fieldCount();
    QStringList names;
    QList<FieldKind> kinds;
    QList<int> shown;  // field positions of the cells 1, 2, ...
    constexpr auto kNoName = "a field whose name cannot be read has no header";
    // Field 0 is always a column and is not checked against the session's column flags; only the
    // further fields are.
    silently(kNoName, [&] {
        names << rs.fieldName(0);
        kinds << rs.fieldKind(0);
    });
    for (int i = 1; i < fields; ++i) {
        QString name;
        if (!silently(kNoName, [&] { name = rs.fieldName(i); })) continue;
        if (!s.isColumnShown(name)) continue;
        names << name;
        kinds << rs.fieldKind(i);
        shown << i;
    }
    list.setColumns(names, kinds, CellForm::List);

    // The list takes the values; it makes a cell's text when it is shown.
    std::vector<QVariant> values;
    // Each row takes shown.size() + 1 values, field 0 first and then the shown fields in order,
    // which is the layout addRows cuts its rows from.
    values.reserve(static_cast<size_t>(std::max(count, 0)) * (shown.size() + 1));
    for (int row = 1; !rs.eof(); ++row) {
        QVariant& first = values.emplace_back();
        silently("a record whose first value cannot be read gets an empty row",
                 [&] { first = rs.value(0); });
        for (int field : shown) {
            QVariant& value = values.emplace_back();
            silently("a value that cannot be read leaves its cell empty",
                     [&] { value = rs.value(field); });
        }
        // row counts from 1, so the last record moves the bar to about its maximum.
        if (bar) bar->setValue(static_cast<int>(progressStep * row));
        // A failed move ends the loop, and the rows read so far still go to the list.
        if (!silently("a set that cannot move on is listed up to there", [&] { rs.moveNext(); }))
            break;
    }
    list.addRows(std::move(values));
    list.showFromFirstRow();

    if (bar) bar->hide();
    if (frame) frame->setStatusText(1, QStringLiteral("就绪"));
}

void showRecordList(const QString& source, const QString& title)
{
    try {
        Session& s = session();
        // Without an open database objectInvalid() is thrown, and the catch below reports it.
        if (!s.database) throw objectInvalid();
        std::unique_ptr<Recordset> rs =
            Recordset::open(*s.database, source, Recordset::Type::Snapshot);
        // Every field is marked shown before the fill, so the window's columns cover every field
        // of the set.
        s.showEveryColumn();
        ListWindow* window = ListWindow::instance();
        window->setCursor(Qt::WaitCursor);
        window->setTitle(title);
        window->fill(true, std::move(rs));
        window->giveFocus();
        window->unsetCursor();
    } catch (...) {
        // The wait cursor set above may still be on the list window, so it is cleared before the
        // error is shown.
        if (ListWindow* open = ListWindow::openInstance()) open->unsetCursor();
        reportError();
    }
}

}  // namespace tolvane
