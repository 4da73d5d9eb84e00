#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

namespace tolvane::test {

// Runs act on the next modal window once it is showing (a window's exec()
// blocks the test until it closes, so the test acts from inside its event
// loop). Watches until act has run, timeoutMs has passed, or the returned
// watch is destroyed; returns at once.
[[nodiscard]] std::unique_ptr<QObject> whenModal(std::function<void(QWidget*)> act,
                                                 int timeoutMs = 5000);

}  // namespace tolvane::test
