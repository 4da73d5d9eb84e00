#include "ListFill.h"

#include "CellText.h"
#include "ListView.h"
#include "ListWindow.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui/ReportError.h"

#include <QProgressBar>

namespace tolvane {

namespace {

// Runs one step of a fill; a failing step is skipped.
template <typename F>
void step(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

void fillListView(Recordset& rs, ListView& list)
{
    step([&] { list.clear(); });
    step([&] { list.removeColumns(); });
    bool empty = true;
    step([&] { empty = rs.isEmpty(); });
    if (empty) return;
    int count = 0;
    step([&] {
        rs.moveLast();
        rs.moveFirst();
        count = rs.count();
    });

    MainFrame* frame = session().mainFrame;
    QProgressBar* bar = frame ? frame->progressBar() : nullptr;
    double progressStep = 0;
    if (bar && count > 0) {
        progressStep = static_cast<float>(bar->maximum()) / static_cast<float>(count);
        bar->show();
    }

    const Session& s = session();
    const int fields = rs.fieldCount();
    QStringList names;
    QList<int> shown;  // field positions of the cells 1, 2, ...
    step([&] { names << rs.fieldName(0); });
    for (int i = 1; i < fields; ++i) {
        if (!s.isColumnShown(i)) continue;
        step([&] { names << rs.fieldName(i); });
        shown << i;
    }
    step([&] { list.setColumns(names); });

    list.setUpdatesEnabled(false);
    for (int row = 1; !rs.eof(); ++row) {
        ListItem* item = nullptr;
        step([&] { item = list.addRow(generalText(rs.value(0), rs.fieldKind(0))); });
        // A record whose first field cannot be read still has a row of its own.
        if (!item) item = list.addRow(QString());
        for (int cell = 1; cell <= shown.size(); ++cell) {
            const int field = shown[cell - 1];
            step([&] { item->setText(cell, listCellText(rs.value(field), rs.fieldKind(field))); });
        }
        if (bar) step([&] { bar->setValue(static_cast<int>(progressStep * row)); });
        bool moved = false;
        step([&] {
            rs.moveNext();
            moved = true;
        });
        if (!moved) break;
    }
    list.setUpdatesEnabled(true);

    if (bar) bar->hide();
    if (frame) frame->setStatusText(1, QStringLiteral("就绪"));
}

void showRecordList(const QString& source, const QString& title)
{
    try {
        Session& s = session();
        if (!s.database) throw objectInvalid();
        std::unique_ptr<Recordset> rs =
            Recordset::open(*s.database, source, Recordset::Type::Snapshot);
        s.resetColumnFlags(rs->fieldCount());
        ListWindow* window = ListWindow::instance();
        window->setCursor(Qt::WaitCursor);
        window->setStitle(title);
        window->fill(true, std::move(rs));
        window->giveFocus();
        window->unsetCursor();
    } catch (...) {
        if (ListWindow* open = ListWindow::openInstance()) open->unsetCursor();
        reportError();
    }
}

}  // namespace tolvane
