/*
 * Keeps one salted SHA-256 digest in process-wide state and checks candidates against it. Set
 * stores salt and digest together under the mutex, and Matches hashes the candidate with that same
 * salt. An empty digest marks that nothing is set.
 */
#include "LoginPasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMutex>
#include <QRandomGenerator>

namespace {

struct KeptHash {
    QMutex mutex;
    QByteArray salt;
    QByteArray digest;  // empty: nothing set
};

KeptHash& Kept() {
    static KeptHash kept;
    return kept;
}

QByteArray Digest(const QByteArray& salt, const QString& password) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(password.toUtf8());
    return hash.result();
}

} // namespace

void LoginPasswordHash::Set(const QString& password) {
    QByteArray salt(16, '\0');
    // Fills the 16 bytes as four 32-bit words, so the salt size must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray digest = Digest(salt, password);
    KeptHash& kept = Kept();
    QMutexLocker lock(&kept.mutex);
    kept.salt = salt;
    kept.digest = digest;
}

bool LoginPasswordHash::IsSet() {
    KeptHash& kept = Kept();
    QMutexLocker lock(&kept.mutex);
    return !kept.digest.isEmpty();
}

bool LoginPasswordHash::Matches(const QString& candidate) {
    KeptHash& kept = Kept();
    QMutexLocker lock(&kept.mutex);
    if (kept.digest.isEmpty()) return false;
    const QByteArray digest = Digest(kept.salt, candidate);
    // Gathers the differing bits of all bytes without an early exit, so timing does not tell where
    // the first mismatch lies.
    unsigned char difference = 0;
    for (int i = 0; i < digest.size(); ++i)
        difference |= static_cast<unsigned char>(digest[i] ^ kept.digest[i]);
    return difference == 0;
}

void LoginPasswordHash::Clear() {
    KeptHash& kept = Kept();
    QMutexLocker lock(&kept.mutex);
    kept.salt.clear();
    kept.digest.clear();
}
