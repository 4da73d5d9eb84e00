#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QString>

namespace tolvane {

class Recordset;

// The list printer's page settings, as one row of table PrintSetup keeps
// them: paper, orientation, margins in millimetres, the table's font, grid
// lines and a fixed header and footer text.
struct PageSetup {
    QPageSize paper{QPageSize::A4};
    bool landscape = false;  // false: upright unless the table needs the width
    QMarginsF marginsMm{15, 15, 15, 15};
    QString fontFamily = QStringLiteral("宋体");
    qreal fontSize = 10.5;  // points
    bool gridLines = true;
    QString header;
    QString footer;

    // The current row of a PrintSetup record set; missing or empty columns
    // keep their defaults, and so does a set without a current row.
    static PageSetup fromRecord(Recordset& setup);
    // Writes every setting into the current row of setup (its first row
    // when none is current; a new row when it has none).
    void store(Recordset& setup) const;
};

}  // namespace tolvane
