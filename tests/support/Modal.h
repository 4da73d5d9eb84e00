#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

namespace tolvane::test {

// Runs act on the next modal window once it is showing (a window's exec()
// blocks the test until it closes, so the test acts from inside its event
// loop). Gives up after timeoutMs; returns at once.
void whenModal(std::function<void(QWidget*)> act, int timeoutMs = 5000);

// The same, watching only as long as the returned watch lives: for a modal
// window that may never show, so the watch cannot act in a later test.
[[nodiscard]] std::unique_ptr<QObject> watchModal(std::function<void(QWidget*)> act,
                                                  int timeoutMs = 5000);

}  // namespace tolvane::test
