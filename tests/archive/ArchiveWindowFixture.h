#pragma once

#include "TestData.h"
#include "archive/ArchiveWindow.h"
#include "ui_ArchiveWindow.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <memory>
#include <ostream>

// Readable strings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tolvane::test {

// A session over a data file with the given rows and an archive window opened
// on it, shown and active so focus and keys behave as on screen.
class ArchiveWindowTest : public ::testing::Test {
protected:
    explicit ArchiveWindowTest(qint64 rows = 0) : t(rows) {}
    void TearDown() override { window.reset(); }

    // Opens the window; settings and data should be prepared before.
    ArchiveWindow& open();
    const Ui::ArchiveWindow& ui() const { return window->ui(); }
    // Photos 1 to 4 and their buttons.
    std::array<PhotoBox*, 4> photoBoxes() const;
    std::array<QPushButton*, 4> photoButtons() const;
    Database& db() { return *t.session().database; }

    // The editor that has the focus, by its name ("" when none).
    QString focusName() const;
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void click(QPushButton* button);
    // Enter until the new row is saved or a box shows, typing name when the
    // walk waits at 姓名. Returns the names of the fields the walk stopped at.
    QStringList walkToSave(const QString& name, int maxPresses = 40);
    void setSetting(const QString& app, const QString& section, const QString& key,
                    const QString& value);
    QString setting(const QString& app, const QString& section, const QString& key);
    void setFlags(const QStringList& shown);  // display flags: only these set
    void addRow(qint64 number, const QString& name, const QString& sex = {},
                const QVariant& birth = {});

    TestSession t;
    std::unique_ptr<ArchiveWindow> window;
};

}  // namespace tolvane::test
