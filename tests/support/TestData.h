#pragma once

#include "ScriptedDialogs.h"
#include "session/Session.h"
#include "storage/Database.h"

#include <QTemporaryDir>
#include <memory>

namespace tolvane::test {

inline const QString kTestKey = QStringLiteral("52086147302958");
inline const QString kTestAdminPassword = QStringLiteral("888");

// The tests run once on data files and once on a database server: ctest
// starts a throwaway server (test_server.sh) and runs each suite again with
// TOLVANE_TEST_SERVER naming the file that holds its address. Every
// TempDataFile is then a schema of its own on that server.
bool onServer();
// Skips the current test when it runs on the server: for what only a data
// file has (pages, its name on disk, the engine's own objects).
#define TOLVANE_SKIP_ON_SERVER(why)                                    \
    do {                                                               \
        if (::tolvane::test::onServer()) GTEST_SKIP() << "" why;       \
    } while (false)

// Fresh data in a temporary folder (a data file, or a schema of its own on
// the test server), optionally with N archive rows.
class TempDataFile {
public:
    explicit TempDataFile(qint64 rows = 0, bool beforeUpgrade = false);
    ~TempDataFile();
    TempDataFile(const TempDataFile&) = delete;
    TempDataFile& operator=(const TempDataFile&) = delete;
    // The data file's path or the server address of the schema.
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }
    std::unique_ptr<Database> open() const;

private:
    QTemporaryDir dir_;
    QString path_;
    QString schema_;  // on the server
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
