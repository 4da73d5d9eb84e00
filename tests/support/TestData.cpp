#include "TestData.h"

#include "ArchiveGenerator.h"
#include "storage/DataFile.h"
#include "storage/PasswordHash.h"

#include <stdexcept>

namespace tolvane::test {

TempDataFile::TempDataFile(qint64 rows, bool beforeUpgrade)
    : path_(dir_.filePath(QStringLiteral("dangan.dat")))
{
    createDataFile(path_, kTestKey, kTestAdminPassword, beforeUpgrade);
    if (rows > 0) {
        auto db = open();
        seedArchive(*db, {rows, 42});
    }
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
    if (!session_->moveToOperator()) throw std::runtime_error("no such operator");
}

}  // namespace tolvane::test
