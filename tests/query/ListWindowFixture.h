#pragma once

#include "FakeMainFrame.h"
#include "TestData.h"
#include "query/ListView.h"
#include "query/ListWindow.h"
#include "storage/Recordset.h"
#include "ui_ListWindow.h"

#include <QPushButton>

namespace tolvane::test {

// A session, a main window and tables of numbered rows for the list window.
struct ListWindowFixture {
    TestSession t;
    FakeMainFrame frame;

    ListWindowFixture() { frame.show(); }
    Database& db() { return *t.session().database; }
    // A table named name with columns 号 (1 to rows) and 名 ("第n行").
    void makeTable(const QString& name, int rows);
    // A read-only snapshot over a table made by makeTable, in number order.
    std::unique_ptr<Recordset> numbered(const QString& table);
    // The list window filled with rows records under title.
    ListWindow* fill(int rows, const QString& title = QStringLiteral("档案列表"));

    static QString firstText(const ListWindow* w);
    static QString lastText(const ListWindow* w);
};

}  // namespace tolvane::test
