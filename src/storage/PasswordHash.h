#pragma once

#include <QString>
#include <QVariant>

namespace tolvane {

// Operator passwords are kept as Argon2id hashes, never as typed.
QString hashPassword(const QString& password);
// A null stored value never matches, not even an empty entry.
bool verifyPassword(const QVariant& stored, const QString& typed);

}  // namespace tolvane
