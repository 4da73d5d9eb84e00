#pragma once

#include <QLoggingCategory>
#include <exception>

namespace tolvane {

Q_DECLARE_LOGGING_CATEGORY(lcIgnored)

// Runs step where the program must go on whatever happens: a failure is
// dropped on purpose, and `why` says why nothing is shown here. The dropped
// failure is written to the logging category "tolvane.ignored" (off unless
// QT_LOGGING_RULES="tolvane.ignored.debug=true"), so every ignored error can
// be found in the source by this name and seen at run time. True when step
// completed.
template <class Step>
bool silently(const char* why, Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        qCDebug(lcIgnored, "%s: %s", why, e.what());
    } catch (...) {
        qCDebug(lcIgnored, "%s: unknown failure", why);
    }
    return false;
}

}  // namespace tolvane
