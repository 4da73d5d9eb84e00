/*
 * Hashes a typed password into a libsodium password-hash string and checks a typed password
 * against a stored one. Both start libsodium once before use.
 */
#include "PasswordHash.h"

#include "EngineError.h"

#include <sodium.h>

namespace tolvane {

namespace {
void ensureSodium()
{
    // The static runs sodium_init once per process, so a failed start fails again on every later
    // call.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw EngineError(engine_error::kGeneral, QStringLiteral("无法初始化加密库。"));
}
}  // namespace

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), static_cast<unsigned long long>(p.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw EngineError(engine_error::kGeneral, QStringLiteral("内存不足，无法保存口令。"));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QVariant& stored, const QString& typed)
{
    if (!stored.isValid() || stored.isNull()) return false;
    ensureSodium();
    const QByteArray hash = stored.toString().toLatin1();
    // A valid hash string is shorter than crypto_pwhash_STRBYTES, since that count includes the
    // terminating NUL.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray p = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), p.constData(),
                                    static_cast<unsigned long long>(p.size())) == 0;
}

}  // namespace tolvane
