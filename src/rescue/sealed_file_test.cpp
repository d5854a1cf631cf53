#include "base/fake_settings_test_support.h"
#include "data/settings_store.h"
#include "rescue/sealed_file.h"
#include "system/file_layer_test_support.h"
#include "system/probe_errors.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>

namespace brenvik {
namespace {

using namespace Qt::StringLiterals;
using testing::await;
using testing::FakeSettings;
using testing::FaultyFileLayer;
using testing::FileFault;
using testing::SandboxTest;

template <std::size_t N> std::array<std::uint8_t, N> hexArray(const char* hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    std::array<std::uint8_t, N> out {};
    EXPECT_EQ(static_cast<std::size_t>(bytes.size()), N);
    std::copy_n(bytes.constData(), std::min<std::size_t>(N, static_cast<std::size_t>(bytes.size())), out.begin());
    return out;
}

QByteArray keyBytes(const SealingKey& key)
{
    return QByteArray(reinterpret_cast<const char*>(key.bytes().data()), static_cast<qsizetype>(key.bytes().size()));
}

// AES-256 GCM encryption vectors with 96-bit IVs and no associated data, from
// NIST CAVP's gcmEncryptExtIV256.rsp (Count = 0 of each plaintext length).
struct KnownAnswer {
    const char* name;
    const char* key;
    const char* iv;
    const char* plain;
    const char* cipher;
    const char* tag;
};

const KnownAnswer kKnownAnswers[] {
    { "PTlen 0", "b52c505a37d78eda5dd34f20c22540ea1b58963cf8e5bf8ffa85f9f2492505b4", "516c33929df5a3284ff463d7", "", "",
        "bdc1ac884d332457a1d2664f168c76f0" },
    { "PTlen 104", "82c4f12eeec3b2d3d157b0f992d292b237478d2cecc1d5f161389b97f999057a", "7b40b20f5f397177990ef2d1",
        "982a296ee1cd7086afad976945", "ec8e05a0471d6b43a59ca5335f", "113ddeafc62373cac2f5951bb9165249" },
    { "PTlen 128", "31bdadd96698c204aa9ce1448ea94ae1fb4a9a0b3c9d773b51bb1822666b8f22", "0d18e06c7c725ac9e362e1ce",
        "2db5168e932556f8089a0622981d017d", "fa4362189661d163fcd6a56d8bf0405a", "d636ac1bbedd5cc3ee727dc2ab4a9489" },
    { "PTlen 256", "268ed1b5d7c9c7304f9cae5fc437b4cd3aebe2ec65f0d85c3918d3d3b5bba89b", "9ed9d8180564e0e945f5e5d4",
        "fe29a40d8ebf57262bdb87191d01843f4ca4b2de97d88273154a0b7d9e2fdb80",
        "791a4a026f16f3a5ea06274bf02baab469860abde5e645f3dd473a5acddeecfc", "05b2b74db0662550435ef1900e136b15" },
    { "PTlen 408", "1fded32d5999de4a76e0f8082108823aef60417e1896cf4218a2fa90f632ec8a", "1f3afa4711e9474f32e70462",
        "06b2c75853df9aeb17befd33cea81c630b0fc53667ff45199c629c8e15dce41e530aa792f796b8138eeab2e86c7b7bee1d40b0",
        "91fbd061ddc5a7fcc9513fcdfdc9c3a7c5d4d64cedf6a9c24ab8a77c36eefbf1c5dc00bc50121b96456c8cd8b6ff1f8b3e480f",
        "30096d340f3d5c42d82a6f475def23eb" },
};

TEST(SealedFile, MatchesTheNistKnownAnswersAndOpensThemAgain)
{
    for (const KnownAnswer& vector : kKnownAnswers) {
        SCOPED_TRACE(vector.name);
        const SealingKey key(hexArray<32>(vector.key));
        const SealNonce nonce = hexArray<12>(vector.iv);
        const QByteArray plain = QByteArray::fromHex(vector.plain);
        const QByteArray sealed = sealBytesWithNonce(key, plain, nonce);
        EXPECT_EQ(sealed.size(), plain.size() + 32);
        EXPECT_EQ(sealed.left(4), "BVX1"_ba);
        EXPECT_EQ(sealed.mid(4, 12).toHex(), QByteArray(vector.iv));
        EXPECT_EQ(sealed.mid(16, 16).toHex(), QByteArray(vector.tag));
        EXPECT_EQ(sealed.mid(32).toHex(), QByteArray(vector.cipher));
        EXPECT_EQ(openSealedWithKey(key, sealed), plain);
    }
}

// AES-256-GCM of `plain` in one call, the way any other program would seal
// it: the yardstick for the piecewise sealing of large buffers.
QByteArray oneShotSeal(const std::array<std::uint8_t, 32>& key, const SealNonce& nonce, const QByteArray& plain)
{
    QByteArray cipher(plain.size() + 16, Qt::Uninitialized);
    std::array<unsigned char, 16> tag {};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int tail = 0;
    const bool ok = EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) == 1
        && EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &written,
               reinterpret_cast<const unsigned char*>(plain.constData()), static_cast<int>(plain.size()))
            == 1
        && EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(cipher.data()) + written, &tail) == 1
        && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag.data()) == 1;
    EVP_CIPHER_CTX_free(context);
    EXPECT_TRUE(ok);
    cipher.resize(written + tail);
    return "BVX1"_ba + QByteArray(reinterpret_cast<const char*>(nonce.data()), 12) + QByteArray(reinterpret_cast<const char*>(tag.data()), 16)
        + cipher;
}

TEST(SealedFile, LargeBuffersAreSealedWhereTheyLieAsOneCallWouldSealThem)
{
    const std::array<std::uint8_t, 32> raw = hexArray<32>("82c4f12eeec3b2d3d157b0f992d292b237478d2cecc1d5f161389b97f999057a");
    const SealingKey key(raw);
    const SealNonce nonce = hexArray<12>("7b40b20f5f397177990ef2d1");
    // Around the 64 KiB pieces the buffer is sealed in: one byte, one piece
    // less one, exactly one, one more, two and a bit, and a larger odd size.
    for (const qsizetype size : { qsizetype(1), qsizetype(65535), qsizetype(65536), qsizetype(65537), qsizetype(131077), qsizetype(1'000'003) }) {
        SCOPED_TRACE(size);
        QByteArray plain(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i) {
            plain[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
        }
        const QByteArray expected = oneShotSeal(raw, nonce, plain);
        const QByteArray keptByTheCaller = plain;
        // Shared with the caller: the caller's bytes stay as they were.
        EXPECT_EQ(sealBytesWithNonce(key, keptByTheCaller, nonce), expected);
        EXPECT_EQ(keptByTheCaller, plain);
        // Handed over: the same sealed bytes, in the buffer that held the plain ones.
        QByteArray handedOver = plain;
        handedOver.detach();
        EXPECT_EQ(sealBytesWithNonce(key, std::move(handedOver), nonce), expected);
        EXPECT_EQ(openSealedWithKey(key, expected), plain);
    }
}

TEST(SealedFile, TheKeyIsTheSha256OfTheUtf8Phrase)
{
    // Digests from sha256sum of the phrases' UTF-8 bytes.
    EXPECT_EQ(
        keyBytes(sealingKeyFromPhrase(u"abc"_s)).toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_ba);
    EXPECT_EQ(
        keyBytes(sealingKeyFromPhrase(u"سلام"_s)).toHex(), "bda1fa48345336618741fd2c4bc02809eb099c49a9b02fb5056401ab6d4dc3e6"_ba);
}

TEST(SealedFile, TheDefaultPhraseStandsInForAMissingOrEmptySetting)
{
    EXPECT_EQ(effectiveSealPassphrase(std::nullopt), QString(kDefaultRescueSealPassphrase));
    EXPECT_EQ(effectiveSealPassphrase(QString()), QString(kDefaultRescueSealPassphrase));
    EXPECT_EQ(effectiveSealPassphrase(u"shop phrase"_s), u"shop phrase"_s);
    const QStringList fields = QString(kDefaultRescueSealPassphrase).split(u'|');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{6}$"_s).match(fields[3]).hasMatch());
}

TEST(SealedFile, EmptyAndShortInputs)
{
    const SealingKey key = sealingKeyFromPhrase(u"phrase"_s);
    const QByteArray sealedEmpty = sealBytesWithKey(key, QByteArray());
    EXPECT_EQ(sealedEmpty.size(), 32);
    EXPECT_EQ(openSealedWithKey(key, sealedEmpty), QByteArray());

    QByteArray wrongMagic = sealBytesWithKey(key, QByteArray(8, 'x'));
    wrongMagic[3] = '2';
    for (const QByteArray& bad : { QByteArray(), sealedEmpty.left(31), QByteArray("BVX1"), wrongMagic }) {
        SCOPED_TRACE(bad.size());
        try {
            openSealedWithKey(key, bad);
            ADD_FAILURE() << "opened";
        } catch (const FormatError& error) {
            EXPECT_STREQ(error.what(), "not a Brenvik sealed file");
        }
    }
}

TEST(SealedFile, EveryFlippedByteAfterTheMagicFailsAuthentication)
{
    const SealingKey key = sealingKeyFromPhrase(u"phrase"_s);
    const QByteArray sealed = sealBytesWithKey(key, "<WLANProfile><keyMaterial>secret</keyMaterial></WLANProfile>"_ba);
    for (qsizetype offset = 4; offset < sealed.size(); ++offset) {
        QByteArray tampered = sealed;
        tampered[offset] = static_cast<char>(tampered[offset] ^ 0x01);
        EXPECT_THROW(openSealedWithKey(key, tampered), SealedAuthenticationError) << "offset " << offset;
    }
}

TEST(SealedFile, TwoSealsDifferAndBothOpen)
{
    const SealingKey key = sealingKeyFromPhrase(u"phrase"_s);
    const QByteArray plain = "same file"_ba;
    const QByteArray first = sealBytesWithKey(key, plain);
    const QByteArray second = sealBytesWithKey(key, plain);
    EXPECT_NE(first, second);
    EXPECT_EQ(openSealedWithKey(key, first), plain);
    EXPECT_EQ(openSealedWithKey(key, second), plain);
}

TEST(SealedFile, FollowsThePassPhraseSetting)
{
    FakeSettings settings;
    const QByteArray plain = "network password"_ba;
    const QByteArray underDefault = await(sealBytes(settings.access(), plain));
    EXPECT_EQ(openSealedWithKey(sealingKeyFromPhrase(QString(kDefaultRescueSealPassphrase)), underDefault), plain);

    settings.values[QString(kRescueSealPassphraseKey)] = u"مفتاح المحل 2026"_s;
    EXPECT_THROW(await(openSealed(settings.access(), underDefault)), SealedAuthenticationError);
    const QByteArray underShop = await(sealBytes(settings.access(), plain));
    EXPECT_EQ(await(openSealed(settings.access(), underShop)), plain);

    settings.values[QString(kRescueSealPassphraseKey)] = QString();
    EXPECT_EQ(await(openSealed(settings.access(), underDefault)), plain);
    EXPECT_THROW(await(openSealed(settings.access(), underShop)), SealedAuthenticationError);

    settings.failing = true;
    EXPECT_THROW(await(sealBytes(settings.access(), plain)), std::runtime_error);
}

class SealFolderTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        put(u"D:\\pkg\\wifi\\A.xml"_s, "<a/>");
        put(u"D:\\pkg\\wifi\\B.XML"_s, "<b/>");
        put(u"D:\\pkg\\wifi\\notes.txt"_s, "notes");
        put(u"D:\\pkg\\wifi\\old\\C.xml"_s, "<c/>");
        put(u"D:\\pkg\\drivers\\net\\oem1.inf"_s, "[Version]1");
        put(u"D:\\pkg\\drivers\\net\\net.cat"_s, "cat");
        put(u"D:\\pkg\\drivers\\gpu\\sub\\deep\\oem2.INF"_s, "[Version]2");
        put(u"D:\\pkg\\drivers\\gpu\\sub\\deep\\gpu.sys"_s, "sys");
        put(u"C:\\Elsewhere\\outside.inf"_s, "[Version]outside");
        makeLink(u"D:\\pkg\\drivers\\link"_s, u"C:\\Elsewhere"_s);
        m_files = std::make_shared<FaultyFileLayer>();
    }

    QByteArray openedAt(const QString& path) const { return openSealedWithKey(sealingKeyFromPhrase(u"p"_s), contents(path)); }

    // "relative=plain" for sealed files (opened), "relative=bytes" for the rest.
    QStringList openedTree(const QString& folder) const
    {
        QStringList lines;
        for (const QString& line : tree(folder)) {
            const QString name = line.section(u'=', 0, 0);
            lines << (name.endsWith(u".bvx"_s) ? name + u'=' + QString::fromUtf8(openedAt(folder + u'\\' + name)) : line);
        }
        return lines;
    }

    int seal(const QString& folder, const QString& extension, bool recursive)
    {
        return sealFolderWithKey(sealingKeyFromPhrase(u"p"_s), *m_files, folder, extension, recursive);
    }

    std::shared_ptr<FaultyFileLayer> m_files;
};

TEST_F(SealFolderTest, SealsTheMatchingFilesInPlace)
{
    struct Case {
        const char* name;
        QString folder;
        QString extension;
        bool recursive;
        int sealed;
        QStringList after;
    };
    const Case cases[] {
        { "wifi, top level only, any case", u"D:\\pkg\\wifi"_s, u".xml"_s, false, 2,
            { u"A.xml.bvx=<a/>"_s, u"B.XML.bvx=<b/>"_s, u"notes.txt=notes"_s, u"old/C.xml=<c/>"_s } },
        { "wifi again: nothing left to seal", u"D:\\pkg\\wifi"_s, u".xml"_s, false, 0,
            { u"A.xml.bvx=<a/>"_s, u"B.XML.bvx=<b/>"_s, u"notes.txt=notes"_s, u"old/C.xml=<c/>"_s } },
        { "drivers, every depth, the link not followed", u"D:\\pkg\\drivers"_s, u".INF"_s, true, 2,
            { u"gpu/sub/deep/gpu.sys=sys"_s, u"gpu/sub/deep/oem2.INF.bvx=[Version]2"_s, u"link->"_s, u"net/net.cat=cat"_s,
                u"net/oem1.inf.bvx=[Version]1"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seal(c.folder, c.extension, c.recursive), c.sealed);
        EXPECT_EQ(openedTree(c.folder), c.after);
    }
    EXPECT_EQ(contents(u"C:\\Elsewhere\\outside.inf"_s), "[Version]outside"_ba);
    EXPECT_TRUE(m_files->callsTouching(u"link\\outside"_s).isEmpty());
}

TEST_F(SealFolderTest, AMissingFolderSealsNothingAndCreatesNothing)
{
    EXPECT_EQ(seal(u"D:\\none\\wifi"_s, u".xml"_s, false), 0);
    EXPECT_FALSE(exists(u"D:\\none"_s));
}

TEST_F(SealFolderTest, TheFirstFailureEndsTheWalkAndLeavesNoPartialCopy)
{
    // The drive fills up while the second sealed copy is written.
    FileFault full { FileOperation::writeFile, win32::fileError::diskFull, u".bvx"_s };
    full.after = 1;
    full.afterBytes = 20;
    m_files->inject(full);
    EXPECT_THROW(seal(u"D:\\pkg\\wifi"_s, u".xml"_s, false), FileSystemError);
    const QStringList after = tree(u"D:\\pkg\\wifi"_s);
    EXPECT_EQ(after.filter(u".bvx"_s).size(), 1) << after.join(u' ').toStdString();
    EXPECT_EQ(after.filter(u".xml="_s, Qt::CaseInsensitive).size() + after.filter(u".XML="_s).size(), 2)
        << "the failing file and the rest stay plain, C.xml in its subfolder too";
}

TEST_F(SealFolderTest, AnUnreadableSubfolderFailsTheSeal)
{
    m_files->inject(FileFault { FileOperation::list, win32::fileError::accessDenied, u"gpu\\sub"_s });
    EXPECT_THROW(seal(u"D:\\pkg\\drivers"_s, u".inf"_s, true), FileSystemError);
    EXPECT_EQ(tree(u"D:\\pkg\\drivers"_s).filter(u".bvx"_s), QStringList()) << "nothing sealed before the listing was whole";
}

TEST_F(SealFolderTest, SealsThroughTheSettingOnTheThreadPool)
{
    FakeSettings settings;
    settings.values[QString(kRescueSealPassphraseKey)] = u"p"_s;
    EXPECT_EQ(await(sealFolder(settings.access(), m_files, u"D:\\pkg\\drivers"_s, u".inf"_s, true)), 2);
    EXPECT_EQ(openedAt(u"D:\\pkg\\drivers\\net\\oem1.inf.bvx"_s), "[Version]1"_ba);
}

TEST(SealWithFallback, AddsTheWarningOnlyWhenSealingAnOkStepFails)
{
    const AppLocalizations& l = lookupAppLocalizations(QLocale(u"en"_s));
    const QString fallback
        = u"These files could not be sealed and remain readable in the package — they restore as usual, but protect the drive."_s;
    struct Case {
        const char* name;
        RescueStepResult step;
        bool sealFails;
        RescueStepResult expected;
        int sealRuns;
    };
    const RescueStepResult failed { false, 0, u"No networks were exported"_s, std::nullopt };
    const Case cases[] {
        { "sealed", { true, 4, std::nullopt, std::nullopt }, false, { true, 4, std::nullopt, std::nullopt }, 1 },
        { "seal fails", { true, 4, std::nullopt, std::nullopt }, true, { true, 4, std::nullopt, fallback }, 1 },
        { "seal fails after a warning", { true, 40, std::nullopt, u"Exported 40 of 45"_s }, true,
            { true, 40, std::nullopt, u"Exported 40 of 45 "_s + fallback }, 1 },
        { "failed step", failed, true, failed, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        auto seal = [&runs, fails = c.sealFails]() -> QCoro::Task<void> {
            ++runs;
            if (fails) {
                throw FileSystemError("disk full", 112);
            }
            co_return;
        };
        EXPECT_EQ(await(sealWithFallback(c.step, seal, l)), c.expected);
        EXPECT_EQ(runs, c.sealRuns);
    }
}

} // namespace
} // namespace brenvik
