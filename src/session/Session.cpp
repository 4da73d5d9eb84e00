/*
 * The run's session object, built around a settings store and made the one current() returns by
 * install. Destroying it closes the data file and clears the installed pointer. closeDatabase
 * always resets the session record sets before closing the data file. Hidden column names are
 * stored case-folded. moveToOperator repositions operators and leaves no current row when the
 * operator's row cannot be found.
 */
#include "Session.h"

#include "storage/Silently.h"
#include "ui/ListPrintEngine.h"

#include <algorithm>

namespace tolvane {

namespace {
// The session current() returns; only install sets it, and only the installed session's destructor
// clears it.
Session* installed = nullptr;
}

Session::Session(SettingsStore settings) : settings_(std::move(settings)) {}

Session::~Session()
{
    closeDatabase();
    // Destroying a session that is not the installed one leaves current() on the installed
    // session.
    if (installed == this) installed = nullptr;
}

Session& Session::current()
{
    Q_ASSERT_X(installed, "Session::current", "no session installed");
    return *installed;
}

void Session::install(Session* session)
{
    installed = session;
}

QDateTime Session::now() const
{
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

void Session::closeDatabase()
{
    // The record sets go first, so none is left open on a data file that is already closed.
    for (auto* rs : {&operators, &logRows, &printSetupRow, &systemRow, &itemNames}) rs->reset();
    if (database) {
        silently("a data file that fails to close is let go all the same",
                 [&] { database->close(); });
        // The data file is let go even when close failed.
        database.reset();
    }
}

void Session::showEveryColumn()
{
    hiddenColumns.clear();
}

void Session::setColumnHidden(const QString& field, bool hidden)
{
    // Inserting, removing and looking up all case-fold, so "Name" and "NAME" are one entry.
    if (hidden)
        hiddenColumns.insert(field.toCaseFolded());
    else
        hiddenColumns.remove(field.toCaseFolded());
}

bool Session::isColumnShown(const QString& field) const
{
    return !hiddenColumns.contains(field.toCaseFolded());
}

bool Session::moveToOperator()
{
    if (!operators) return false;
    bool found = false;
    silently("an operator row that cannot be reached counts as gone", [&] {
        found = operators->findFirst(Criteria::equals(QStringLiteral("Name"), operatorName));
        // A failed find leaves the set where it was, possibly on someone
        // else's row; with no row of our own no right may be read at all.
        if (!found && !operators->isEmpty()) {
            // Moving past the last row leaves no current row, so hasCurrent is false and every
            // rights check refuses.
            operators->moveLast();
            operators->moveNext();
        }
    });
    return found;
}

}  // namespace tolvane
