#include "rescue/sealed_file.h"

#include "data/settings_store.h"
#include "system/file_tree.h"
#include "system/probe_errors.h"
#include "system/thread_pool_task.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <vector>

namespace brenvik {

namespace {

constexpr char kMagic[] = "BVX1";
constexpr qsizetype kMagicBytes = 4;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// OpenSSL fails here only when it cannot allocate or is broken; no input of
// ours can cause it.
[[noreturn]] void throwCipherFailure(const char* what)
{
    throw std::runtime_error(std::string("AES-256-GCM failed: ") + what);
}

CipherContext newContext()
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        throwCipherFailure("no cipher context");
    }
    return context;
}

unsigned char* bytePointer(QByteArray& bytes, qsizetype offset)
{
    return reinterpret_cast<unsigned char*>(bytes.data()) + offset;
}

const unsigned char* bytePointer(const QByteArray& bytes, qsizetype offset)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
}

int cipherLength(qsizetype length)
{
    // EVP takes int lengths; a sealed file is one whole file, far below 2 GiB
    // in practice, but a larger one must fail rather than be cut.
    if (length > INT32_MAX) {
        throwCipherFailure("message too long");
    }
    return static_cast<int>(length);
}

} // namespace

SealedAuthenticationError::SealedAuthenticationError()
    : std::runtime_error("the sealed file could not be authenticated: wrong pass phrase or altered bytes")
{
}

SealingKey::SealingKey(const std::array<std::uint8_t, 32>& bytes)
    : m_bytes(bytes)
{
}

SealingKey::SealingKey(SealingKey&& other) noexcept
    : m_bytes(other.m_bytes)
{
    OPENSSL_cleanse(other.m_bytes.data(), other.m_bytes.size());
}

SealingKey& SealingKey::operator=(SealingKey&& other) noexcept
{
    if (this != &other) {
        m_bytes = other.m_bytes;
        OPENSSL_cleanse(other.m_bytes.data(), other.m_bytes.size());
    }
    return *this;
}

SealingKey::~SealingKey()
{
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

SealingKey sealingKeyFromPhrase(const QString& phrase)
{
    QByteArray utf8 = phrase.toUtf8();
    std::array<std::uint8_t, 32> digest {};
    unsigned int length = 0;
    const int done
        = EVP_Digest(utf8.constData(), static_cast<size_t>(utf8.size()), digest.data(), &length, EVP_sha256(), nullptr);
    OPENSSL_cleanse(utf8.data(), static_cast<size_t>(utf8.size()));
    if (done != 1 || length != digest.size()) {
        throwCipherFailure("SHA-256 unavailable");
    }
    SealingKey key(digest);
    OPENSSL_cleanse(digest.data(), digest.size());
    return key;
}

QString effectiveSealPassphrase(const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty()) {
        return QString(kDefaultRescueSealPassphrase);
    }
    return *stored;
}

QCoro::Task<SealingKey> rescueSealingKey(SettingsAccess settings)
{
    const std::optional<QString> stored = co_await settings.read(QString(kRescueSealPassphraseKey));
    co_return sealingKeyFromPhrase(effectiveSealPassphrase(stored));
}

QByteArray sealBytesWithNonce(const SealingKey& key, QByteArray plain, const SealNonce& nonce)
{
    // The sealed file is the plain bytes moved 32 bytes on behind the header:
    // the buffer handed over grows by the header and is encrypted where it
    // lies, so sealing a large file needs no second buffer of its size, and
    // the plain bytes do not outlive the seal in it. Each piece is copied
    // aside before the piece before it is written over its first bytes.
    const qsizetype plainBytes = plain.size();
    plain.resize(kSealedHeaderBytes + plainBytes);
    unsigned char* bytes = bytePointer(plain, 0);

    const CipherContext context = newContext();
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.bytes().data(), nonce.data()) != 1) {
        throwCipherFailure("set-up");
    }
    constexpr qsizetype kPiece = 64 * 1024;
    std::vector<unsigned char> pieces(plainBytes > 0 ? static_cast<std::size_t>(2 * std::min(kPiece, plainBytes)) : 0);
    const auto wipePieces = qScopeGuard([&pieces] {
        if (!pieces.empty()) {
            OPENSSL_cleanse(pieces.data(), pieces.size());
        }
    });
    unsigned char* current = pieces.data();
    unsigned char* next = current + pieces.size() / 2;
    if (plainBytes > 0) {
        std::memcpy(current, bytes, static_cast<std::size_t>(std::min(kPiece, plainBytes)));
    }
    for (qsizetype offset = 0; offset < plainBytes;) {
        const qsizetype length = std::min(kPiece, plainBytes - offset);
        const qsizetype nextOffset = offset + length;
        if (nextOffset < plainBytes) {
            std::memcpy(next, bytes + nextOffset, static_cast<std::size_t>(std::min(kPiece, plainBytes - nextOffset)));
        }
        int written = 0;
        if (EVP_EncryptUpdate(context.get(), bytes + kSealedHeaderBytes + offset, &written, current, cipherLength(length)) != 1
            || written != length) {
            throwCipherFailure("encryption");
        }
        std::swap(current, next);
        offset = nextOffset;
    }
    int tail = 0;
    if (EVP_EncryptFinal_ex(context.get(), bytes + kSealedHeaderBytes + plainBytes, &tail) != 1 || tail != 0
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kSealTagBytes, bytes + kMagicBytes + kSealNonceBytes) != 1) {
        throwCipherFailure("finish");
    }
    std::memcpy(bytes, kMagic, kMagicBytes);
    std::memcpy(bytes + kMagicBytes, nonce.data(), nonce.size());
    return plain;
}

QByteArray sealBytesWithKey(const SealingKey& key, QByteArray plain)
{
    SealNonce nonce {};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
        throwCipherFailure("no random nonce");
    }
    return sealBytesWithNonce(key, std::move(plain), nonce);
}

QByteArray openSealedWithKey(const SealingKey& key, const QByteArray& sealed)
{
    if (sealed.size() < kSealedHeaderBytes || std::memcmp(sealed.constData(), kMagic, kMagicBytes) != 0) {
        throw FormatError("not a Brenvik sealed file");
    }
    const qsizetype cipherBytes = sealed.size() - kSealedHeaderBytes;
    QByteArray plain(cipherBytes, Qt::Uninitialized);
    // The tag is handed to OpenSSL through a non-const pointer.
    QByteArray tag = sealed.mid(kMagicBytes + kSealNonceBytes, kSealTagBytes);

    const CipherContext context = newContext();
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceBytes, nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.bytes().data(), bytePointer(sealed, kMagicBytes)) != 1) {
        throwCipherFailure("set-up");
    }
    int written = 0;
    if (cipherBytes > 0
        && EVP_DecryptUpdate(
               context.get(), bytePointer(plain, 0), &written, bytePointer(sealed, kSealedHeaderBytes), cipherLength(cipherBytes))
            != 1) {
        throwCipherFailure("decryption");
    }
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kSealTagBytes, tag.data()) != 1) {
        throwCipherFailure("tag");
    }
    int tail = 0;
    if (EVP_DecryptFinal_ex(context.get(), bytePointer(plain, written), &tail) != 1) {
        // What was decrypted is unauthenticated: it must not leave this call.
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        throw SealedAuthenticationError();
    }
    return plain;
}

QCoro::Task<QByteArray> sealBytes(SettingsAccess settings, QByteArray plain)
{
    auto key = std::make_shared<SealingKey>(co_await rescueSealingKey(std::move(settings)));
    auto work = [key, plain = std::move(plain)]() mutable { return sealBytesWithKey(*key, std::move(plain)); };
    co_return co_await onThreadPool(std::move(work));
}

QCoro::Task<QByteArray> openSealed(SettingsAccess settings, QByteArray sealed)
{
    auto key = std::make_shared<SealingKey>(co_await rescueSealingKey(std::move(settings)));
    auto work = [key, sealed = std::move(sealed)] { return openSealedWithKey(*key, sealed); };
    co_return co_await onThreadPool(std::move(work));
}

namespace {

// The matching files in listing order, listed before any is sealed so that
// the walk never meets the sealed copies it writes.
class MatchingFiles final : public TreeVisitor {
public:
    MatchingFiles(QString folder, QString extension, bool recursive)
        : m_extension(std::move(extension))
        , m_recursive(recursive)
    {
        m_path.push_back(std::move(folder));
    }

    Step entry(const WalkEntry& entry) override
    {
        const QString name = entryName(entry.name);
        m_path.resize(static_cast<std::size_t>(entry.depth));
        const QString full = m_path.back() + QLatin1Char('\\') + name;
        switch (entry.status.kind) {
        case FileKind::folder:
            if (!m_recursive) {
                return Step::skip;
            }
            m_path.push_back(full);
            return Step::proceed;
        case FileKind::file:
            if (full.toLower().endsWith(m_extension)) {
                files.push_back(full);
            }
            return Step::proceed;
        default:
            return Step::proceed;
        }
    }

    Step unreadable(const WalkEntry& folder, int error) override
    {
        m_path.resize(static_cast<std::size_t>(folder.depth));
        unreadableFolder = m_path.back() + QLatin1Char('\\') + entryName(folder.name);
        unreadableError = error;
        return Step::stop;
    }

    std::vector<QString> files;
    QString unreadableFolder;
    int unreadableError = 0;

private:
    QString m_extension;
    bool m_recursive;
    std::vector<QString> m_path;
};

} // namespace

int sealFolderWithKey(const SealingKey& key, FileLayer& files, const QString& folder, const QString& extension, bool recursive)
{
    if (!statusIfExists(files, folder)) {
        return 0;
    }
    QString root = folder;
    while (root.endsWith(QLatin1Char('\\')) || root.endsWith(QLatin1Char('/'))) {
        root.chop(1);
    }
    MatchingFiles matching(root, extension.toLower(), recursive);
    files.walk(root, matching);
    if (matching.unreadableError != 0) {
        // Sealing around a folder it cannot see would leave its files plain
        // without anyone being told.
        throwFileError(matching.unreadableError, QStringLiteral("List"), matching.unreadableFolder);
    }
    int sealed = 0;
    for (const QString& path : matching.files) {
        QByteArray plain = files.readFile(path);
        const QString target = path + QLatin1String(kSealedExtension);
        try {
            files.writeFile(target, sealBytesWithKey(key, std::move(plain)), WriteMode::replace);
        } catch (...) {
            // A cut-short copy would pass for a sealed file; the plain one stays.
            try {
                files.removeFile(target);
            } catch (...) {
            }
            throw;
        }
        files.removeFile(path);
        ++sealed;
    }
    return sealed;
}

QCoro::Task<int> sealFolder(
    SettingsAccess settings, std::shared_ptr<FileLayer> files, QString folder, QString extension, bool recursive)
{
    auto key = std::make_shared<SealingKey>(co_await rescueSealingKey(std::move(settings)));
    auto work = [key, files = std::move(files), folder = std::move(folder), extension = std::move(extension), recursive] {
        return sealFolderWithKey(*key, *files, folder, extension, recursive);
    };
    co_return co_await onThreadPool(std::move(work));
}

QCoro::Task<RescueStepResult> sealWithFallback(
    RescueStepResult result, std::function<QCoro::Task<void>()> seal, const AppLocalizations& l)
{
    if (!result.ok) {
        co_return result;
    }
    bool failed = false;
    try {
        co_await seal();
    } catch (...) {
        failed = true;
    }
    if (failed) {
        const QString fallback = l.rescueSealFallbackWarning();
        result.warning = result.warning ? *result.warning + QLatin1Char(' ') + fallback : fallback;
    }
    co_return result;
}

} // namespace brenvik
