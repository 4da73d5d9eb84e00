#include "DataFile.h"

#include "EngineError.h"
#include "Schema.h"
#include "SqlCipherDatabase.h"

#include <QFile>
#include <QFileInfo>

namespace tolvane {

std::unique_ptr<Database> openDataFile(const QString& path, const QString& key)
{
    return SqlCipherDatabase::open(path, key);
}

void createDataFile(const QString& path, const QString& key, const QString& initialPassword,
                    bool beforeUpgrade)
{
    if (QFileInfo::exists(path))
        throw EngineError(engine_error::kFileInUse, QStringLiteral("文件“%1”已存在。").arg(path));
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    try {
        auto db = SqlCipherDatabase::create(temporary, key);
        schema::createTables(*db, initialPassword, beforeUpgrade);
        db->close();
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        throw EngineError(engine_error::kDiskOrNetwork,
                          QStringLiteral("无法写入文件“%1”。").arg(path));
    }
}

}  // namespace tolvane
