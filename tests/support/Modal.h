#pragma once

#include <QWidget>
#include <functional>

namespace tolvane::test {

// Runs act on the next modal window once it is showing (a window's exec()
// blocks the test until it closes, so the test acts from inside its event
// loop). Gives up after timeoutMs; returns at once.
void whenModal(std::function<void(QWidget*)> act, int timeoutMs = 5000);

}  // namespace tolvane::test
