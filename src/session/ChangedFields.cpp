#include "ChangedFields.h"

#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "storage/Silently.h"

namespace tolvane {

namespace {

// A stored value in the form the window shows it.
QVariant asShown(const QVariant& stored, const QVariant& like)
{
    if (like.typeId() == QMetaType::Bool) return !stored.isNull() && stored.toBool();
    if (like.typeId() == QMetaType::QString) return stored.toString();
    return stored;
}

}  // namespace

void storeChangedFields(Recordset& rs, const QList<ShownField>& fields)
{
    QList<const ShownField*> changed;
    for (const ShownField& f : fields)
        if (f.onScreen != f.shown) changed << &f;
    if (changed.isEmpty()) return;
    try {
        // edit() reads the row as stored now; update() then stores only
        // while the row still holds that in the fields written.
        rs.edit();
        bool anyWritten = false;
        for (const ShownField* f : changed) {
            const QVariant stored = asShown(rs.value(f->column), f->onScreen);
            if (stored == f->onScreen) continue;
            if (stored != f->shown) throw changedElsewhere();
            rs.setValue(f->column, f->onScreen);
            anyWritten = true;
        }
        if (anyWritten)
            rs.update();
        else
            rs.cancelUpdate();
    } catch (...) {
        silently("the failed save itself is what the caller reports", [&] {
            if (rs.isOpen() && rs.isChangePending()) rs.cancelUpdate();
        });
        throw;
    }
}

}  // namespace tolvane
