#pragma once

#include "base/app_localizations.h"
#include "base/settings_access.h"
#include "rescue/rescue_step_result.h"
#include "system/file_layer.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

// Sealed files: "BVX1", a 12-byte nonce, the 16-byte GCM tag, then the
// AES-256-GCM ciphertext of the whole plain file (no associated data). The
// key is the SHA-256 digest of the pass phrase setting.
namespace brenvik {

inline constexpr qsizetype kSealedHeaderBytes = 32;
inline constexpr qsizetype kSealNonceBytes = 12;
inline constexpr qsizetype kSealTagBytes = 16;
inline constexpr char kSealedExtension[] = ".bvx";

using SealNonce = std::array<std::uint8_t, 12>;

// The sealed bytes could not be opened: wrong pass phrase, or a byte of the
// nonce, tag or ciphertext was altered. No plain bytes exist.
class SealedAuthenticationError : public std::runtime_error {
public:
    SealedAuthenticationError();
};

// A 256-bit sealing key, wiped from memory when it goes away. Move-only so
// that no stray copy outlives the operation that derived it.
class SealingKey {
public:
    explicit SealingKey(const std::array<std::uint8_t, 32>& bytes);
    SealingKey(SealingKey&& other) noexcept;
    SealingKey& operator=(SealingKey&& other) noexcept;
    SealingKey(const SealingKey&) = delete;
    SealingKey& operator=(const SealingKey&) = delete;
    ~SealingKey();

    const std::array<std::uint8_t, 32>& bytes() const { return m_bytes; }

private:
    std::array<std::uint8_t, 32> m_bytes {};
};

// The SHA-256 digest of the phrase's UTF-8 bytes.
SealingKey sealingKeyFromPhrase(const QString& phrase);

// The phrase in force: the stored one, or the default when it is missing or empty.
QString effectiveSealPassphrase(const std::optional<QString>& stored);

// Reads the pass phrase setting and derives the key. A failing settings
// store fails the call: sealing under a phrase the shop did not choose would
// make packages that its restoring machines cannot open.
QCoro::Task<SealingKey> rescueSealingKey(SettingsAccess settings);

// Seals with a given nonce; the seam through which tests give known nonces.
// A buffer handed over (moved in, not shared) becomes the sealed bytes, so
// no second buffer of its size is made.
QByteArray sealBytesWithNonce(const SealingKey& key, QByteArray plain, const SealNonce& nonce);
// Seals with a fresh random nonce.
QByteArray sealBytesWithKey(const SealingKey& key, QByteArray plain);
// The plain bytes. Throws FormatError "not a Brenvik sealed file" for fewer
// than 32 bytes or another magic, SealedAuthenticationError when the tag
// does not verify.
QByteArray openSealedWithKey(const SealingKey& key, const QByteArray& sealed);

// The same with the key of the pass phrase setting, derived for this call
// and worked out on the thread pool.
QCoro::Task<QByteArray> sealBytes(SettingsAccess settings, QByteArray plain);
QCoro::Task<QByteArray> openSealed(SettingsAccess settings, QByteArray sealed);

// Seals every regular file of `folder` whose name, lower-cased, ends with
// `extension` lower-cased (subfolders too when `recursive`, links never
// followed): writes "<name>.bvx" and deletes the plain file. Returns how many
// were sealed; a missing folder gives 0. The first failure ends the walk and
// is thrown; files sealed before it stay sealed. Runs on the thread pool with
// one key derived for the whole folder.
QCoro::Task<int> sealFolder(
    SettingsAccess settings, std::shared_ptr<FileLayer> files, QString folder, QString extension, bool recursive = false);
// The same with a key already derived (the caller keeps it alive until the
// task completes).
int sealFolderWithKey(const SealingKey& key, FileLayer& files, const QString& folder, const QString& extension, bool recursive);

// Runs `seal` after a successful step. A failed step comes back unchanged
// and `seal` does not run; when `seal` fails the step stays ok with its count
// and gains the warning that its files remain readable (after any warning it
// had, one blank between).
QCoro::Task<RescueStepResult> sealWithFallback(
    RescueStepResult result, std::function<QCoro::Task<void>()> seal, const AppLocalizations& l = currentAppLocalizations());

} // namespace brenvik
