#include "DataKey.h"

#include "EngineError.h"
#include "SqlCipherDatabase.h"

namespace tolvane {

void rekeyDataFile(const QString& path, const QString& oldKey, const QString& newKey)
{
    if (newKey.isEmpty())
        throw EngineError(engine_error::kInvalidPassword, QStringLiteral("新密钥不能为空。"));
    {
        auto db = SqlCipherDatabase::open(path, oldKey);
        db->changeKey(newKey);
        db->close();
    }
    // What the next workstation finds: the file must open with the new key.
    SqlCipherDatabase::open(path, newKey)->close();
}

}  // namespace tolvane
