/*
 * Provides fresh data for each test, either a data file in a temporary folder or a new schema on
 * the test server named in TOLVANE_TEST_SERVER, and a session opened over it. TestSession's
 * members are built in declaration order, so the settings folder, data and scripted dialogs exist
 * before the session opens its record sets.
 */
#include "TestData.h"

#include "ArchiveGenerator.h"
#include "storage/DataFile.h"
#include "storage/PasswordHash.h"
#include "storage/PostgresDatabase.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>

namespace tolvane::test {

namespace {

QString serverAddress()
{
    // Read once per process; an unset variable means data files, an unreadable address file
    // throws.
    static const QString address = [] {
        const QByteArray file = qgetenv("TOLVANE_TEST_SERVER");
        if (file.isEmpty()) return QString();
        QFile f(QString::fromLocal8Bit(file));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("the test server's address file cannot be read");
        return QString::fromUtf8(f.readAll()).trimmed();
    }();
    return address;
}

}  // namespace

bool onServer()
{
    return !serverAddress().isEmpty();
}

TempDataFile::TempDataFile(qint64 rows, bool beforeUpgrade)
    : path_(dir_.filePath(QStringLiteral("dangan.dat")))
{
    if (onServer()) {
        static int made = 0;
        // Unique per process and per file, e.g. the second TempDataFile in process 4321 gets
        // schema t4321_2.
        schema_ = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        PostgresDatabase::openEmpty(serverAddress())->run(QStringLiteral("CREATE SCHEMA ") + schema_);
        // The schema becomes the connection's search path through an options parameter, %3D being
        // an encoded equals sign.
        path_ = serverAddress() + QStringLiteral("&options=-csearch_path%3D") + schema_;
    }
    createDataFile(path_, kTestKey, kTestAdminPassword, beforeUpgrade);
    if (rows > 0) {
        auto db = open();
        seedArchive(*db, {rows, 42});
    }
}

TempDataFile::~TempDataFile()
{
    if (schema_.isEmpty()) return;
    silently("the test server is thrown away at the end anyway", [&] {
        PostgresDatabase::openEmpty(serverAddress())
            ->run(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema_));
    });
}

std::unique_ptr<Database> TempDataFile::open() const
{
    return openDataFile(path_, kTestKey);
}

TestSession::TestSession(qint64 rows, const QString& operatorName)
    : file_(rows), session_(std::make_unique<Session>(SettingsStore(settingsDir_.path())))
{
    Session::install(session_.get());
    Session& s = *session_;
    s.dataPath = file_.path();
    s.database = file_.open();
    s.operators = Recordset::open(*s.database, QStringLiteral("SysUser"));
    s.logRows = Recordset::open(*s.database, QStringLiteral("上机日志"));
    s.printSetupRow = Recordset::open(*s.database, QStringLiteral("PrintSetup"));
    s.systemRow = Recordset::open(*s.database, QStringLiteral("System"), Recordset::Type::Table);
    logIn(operatorName);
}

TestSession::~TestSession()
{
    // The session is destroyed while still installed, then the installed pointer is cleared so
    // none dangles.
    session_.reset();
    Session::install(nullptr);
}

void TestSession::addOperator(const QString& name, const QString& password, QList<int> rights)
{
    Recordset& rs = *session_->operators;
    rs.addNew();
    rs.setValue(QStringLiteral("Name"), name);
    rs.setValue(QStringLiteral("PWD"), hashPassword(password));
    for (int r : rights) rs.setValue(QStringLiteral("tag%1").arg(r), true);
    rs.update();
    session_->moveToOperator();
}

void TestSession::logIn(const QString& name)
{
    session_->operatorName = name;
    session_->loggedIn = true;
    // operatorName and loggedIn are already set when an unknown name throws.
    if (!session_->moveToOperator()) throw std::runtime_error("no such operator");
}

}  // namespace tolvane::test
