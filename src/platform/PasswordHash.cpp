#include "PasswordHash.h"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace {
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

QString cryptWith(const QByteArray& password, const char* setting)
{
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* result = crypt_r(password.constData(), setting, data.get());
    // Failures come back as null or as a text starting with '*'.
    if (!result || result[0] == '*') {
        return {};
    }
    return QString::fromLatin1(result);
}
} // namespace

QString Zel_HashPassword(const QString& password)
{
    // A null entropy source makes libcrypt take its salt from the operating system.
    std::unique_ptr<char, FreeDeleter> setting(crypt_gensalt_ra("$y$", 0, nullptr, 0));
    if (!setting) {
        return {};
    }
    return cryptWith(password.toUtf8(), setting.get());
}

bool Zel_VerifyPassword(const QString& password, const QString& hash)
{
    if (hash.isEmpty()) {
        return false;
    }
    const QByteArray stored = hash.toLatin1();
    const QString computed = cryptWith(password.toUtf8(), stored.constData());
    if (computed.isEmpty() || computed.size() != hash.size()) {
        return false;
    }
    // Compare without an early exit so the time taken says nothing about the hash.
    const QByteArray a = computed.toLatin1();
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ stored[i]);
    }
    return diff == 0;
}
