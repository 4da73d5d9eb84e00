#include "Session.h"

#include "storage/EngineError.h"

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

void Session::install(Session* session) { installed = session; }

QDateTime Session::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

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

bool Session::moveToOperator()
{
    if (!rsSysUser) return false;
    try {
        return rsSysUser->findFirst(Criteria::equals(QStringLiteral("Name"), sOperator));
    } catch (const EngineError&) {
        return false;
    }
}

}  // namespace tolvane
