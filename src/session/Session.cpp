#include "Session.h"

#include "storage/EngineError.h"
#include "ui/ListPrintEngine.h"

#include <algorithm>

namespace tolvane {

namespace {
Session* installed = nullptr;
}

Session::Session(SettingsStore settings) : settings_(std::move(settings)) {}

Session::~Session()
{
    closeDatabase();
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
    for (auto* rs : {&rsSysUser, &rsLog, &rsPrintSetup, &rsSystem, &rsItemNames}) rs->reset();
    if (dbData) {
        try {
            dbData->close();
        } catch (...) {
        }
        dbData.reset();
    }
}

void Session::resetColumnFlags(int fieldCount)
{
    bColHidden.assign(static_cast<size_t>(std::max(fieldCount, 0)) + 1, false);
}

bool Session::isColumnShown(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= bColHidden.size()) return true;
    return !bColHidden[static_cast<size_t>(position)];
}

bool Session::moveToOperator()
{
    if (!rsSysUser) return false;
    try {
        if (rsSysUser->findFirst(Criteria::equals(QStringLiteral("Name"), sOperator))) return true;
        // A failed find leaves the set where it was, possibly on someone
        // else's row; with no row of our own no right may be read at all.
        if (!rsSysUser->isEmpty()) {
            rsSysUser->moveLast();
            rsSysUser->moveNext();
        }
    } catch (const EngineError&) {
    }
    return false;
}

}  // namespace tolvane
