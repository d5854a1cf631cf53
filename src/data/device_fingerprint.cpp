#include "data/device_fingerprint.h"

#include <QRegularExpression>
#include <QSet>

#include <openssl/evp.h>

namespace brenvik {

namespace {

QString normalised(const std::optional<QString>& text)
{
    return text ? text->trimmed().toUpper() : QString();
}

QString sha256Hex(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_sha256(), nullptr) != 1) {
        // Hashing a buffer in memory cannot fail short of a broken OpenSSL; an
        // empty fingerprint leaves the machine unidentified rather than misidentified.
        return {};
    }
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
}

} // namespace

bool isPlaceholderIdentity(const std::optional<QString>& text)
{
    const QString upper = normalised(text);
    if (upper.isEmpty()) {
        return true;
    }
    static const QRegularExpression separators(QStringLiteral(R"([\s\-_./])"));
    static const QSet<QString> placeholders = {
        QStringLiteral("TOBEFILLEDBYOEM"), QStringLiteral("TOBEFILLED"),   QStringLiteral("DEFAULTSTRING"),
        QStringLiteral("NONE"),            QStringLiteral("NA"),           QStringLiteral("NOTSPECIFIED"),
        QStringLiteral("UNKNOWN"),         QStringLiteral("NOTAVAILABLE"), QStringLiteral("SYSTEMSERIALNUMBER"),
        QStringLiteral("SERIALNUMBER"),    QStringLiteral("0"),            QStringLiteral("00"),
        QStringLiteral("000000"),          QStringLiteral("00000000"),     QStringLiteral("123456789"),
        QStringLiteral("1234567890"),
    };
    QString compact = upper;
    compact.remove(separators);
    return placeholders.contains(compact);
}

QString hashIdentityParts(const std::vector<std::optional<QString>>& parts)
{
    QStringList usable;
    for (const auto& part : parts) {
        if (!isPlaceholderIdentity(part)) {
            usable.append(normalised(part));
        }
    }
    const QString joined = usable.join(QLatin1Char('|'));
    return joined.isEmpty() ? QString() : sha256Hex(joined.toUtf8());
}

QString deviceFingerprint(const std::optional<QString>& biosSerial, const std::optional<QString>& boardSerial,
                          const std::optional<QString>& diskSerial, const std::optional<QString>& processorId)
{
    const bool firmwareUsable = !isPlaceholderIdentity(boardSerial) || !isPlaceholderIdentity(biosSerial);
    if (!firmwareUsable && isPlaceholderIdentity(diskSerial)) {
        return {};
    }
    std::vector<std::optional<QString>> parts = {boardSerial, biosSerial, processorId};
    if (!firmwareUsable) {
        parts.push_back(diskSerial);
    }
    return hashIdentityParts(parts);
}

QString legacyDeviceFingerprint(const std::optional<QString>& biosSerial, const std::optional<QString>& boardSerial,
                                const std::optional<QString>& diskSerial, const std::optional<QString>& processorId)
{
    return hashIdentityParts({boardSerial, biosSerial, processorId, diskSerial});
}

} // namespace brenvik
