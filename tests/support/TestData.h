#pragma once

#include "ScriptedDialogs.h"
#include "session/Session.h"
#include "storage/Database.h"

#include <QTemporaryDir>
#include <memory>

namespace tolvane::test {

inline const QString kTestKey = QStringLiteral("52086147302958");
inline const QString kTestAdminPassword = QStringLiteral("888");

// A fresh data file in a temporary folder, optionally with N archive rows.
class TempDataFile {
public:
    explicit TempDataFile(qint64 rows = 0, bool beforeUpgrade = false);
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }
    std::unique_ptr<Database> open() const;

private:
    QTemporaryDir dir_;
    QString path_;
};

// A session over a fresh data file with the session record sets open, the
// given operator current, settings in a temporary folder and scripted dialogs.
class TestSession {
public:
    explicit TestSession(qint64 rows = 0, const QString& operatorName = QStringLiteral("管理员"));
    ~TestSession();
    Session& session() { return *session_; }
    ScriptedDialogs& dialogs() { return dialogs_; }
    TempDataFile& file() { return file_; }
    // Adds an operator with the given rights (tag numbers) and password.
    void addOperator(const QString& name, const QString& password, QList<int> rights = {});
    // Makes name the current operator (operatorName and operators's row).
    void logIn(const QString& name);

private:
    QTemporaryDir settingsDir_;
    TempDataFile file_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<Session> session_;
};

}  // namespace tolvane::test
