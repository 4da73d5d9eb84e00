#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace tolvane {

class Recordset;

// A field a window shows and the operator may change: its column, the value
// it had when the window read it from the data file, and the value on screen
// now. Yes/no fields are given as bool (a stored null shows as false), texts
// as QString.
struct ShownField {
    QString column;
    QVariant shown;
    QVariant onScreen;
};

// Stores what the operator changed, and only that, into rs's current row
// through edit() and update(): a field whose value on screen is still the one
// shown is not written, so whatever another workstation stored in it stays.
// A changed field that another workstation also changed since it was shown
// fails the whole save with 3197 (changedElsewhere()) and nothing is stored;
// one it already set to the value on screen needs no write. Whatever fails,
// no change is left pending on rs.
void storeChangedFields(Recordset& rs, const QList<ShownField>& fields);

}  // namespace tolvane
