/*
 * Fills a combo box from one record-set column, walking from the first row, and finally selects no
 * entry so no value looks chosen.
 */
#include "FillComboFromField.h"

#include "storage/Recordset.h"

#include <QComboBox>

namespace tolvane {

void fillComboFromField(Recordset& rs, QComboBox* combo, const QString& column)
{
    combo->clear();
    if (rs.isEmpty()) return;
    const int field = rs.fieldIndex(column);
    rs.moveFirst();
    while (!rs.eof()) {
        const QVariant v = rs.value(field);
        if (!v.isNull()) combo->addItem(v.toString());
        rs.moveNext();
    }
    combo->setCurrentIndex(-1);
}

}  // namespace tolvane
