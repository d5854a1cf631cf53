#include "rescue/display_inf.h"

#include "system/file_layer_test_support.h"
#include "system/system_query_service.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

QByteArray utf16le(const QString& text, bool mark)
{
    QByteArray bytes = mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray utf16be(const QString& text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return bytes;
}

TEST(DecodeInfText, ChoosesTheEncodingFromTheMarkOrTheZeroBytes)
{
    const QString inf = QStringLiteral("[Version]\r\nClass=Display\r\n");
    const struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        { "UTF-16 LE with mark", utf16le(inf, true), inf },
        { "UTF-16 BE with mark", utf16be(inf), inf },
        { "UTF-16 LE without mark", utf16le(inf, false), inf },
        { "UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + QStringLiteral("Café=1").toUtf8(), QStringLiteral("Café=1") },
        { "invalid UTF-8 is replaced", QByteArray("\xEF\xBB\xBF" "a\xFF" "b"), QStringLiteral("a\uFFFDb") },
        { "ASCII", QByteArray("Class=Display"), QStringLiteral("Class=Display") },
        // Fewer than 8 bytes: Latin-1 even though every odd byte is zero.
        { "short, zeros at odd places", QByteArray("A\0B\0C\0", 6), QString::fromLatin1("A\0B\0C\0", 6) },
        { "Latin-1 byte", QByteArray("Caf\xE9=1;;;"), QString::fromLatin1("Caf\xE9=1;;;") },
        { "empty", QByteArray(), QString() },
        { "one byte", QByteArray("\xFF"), QString::fromLatin1("\xFF") },
        { "mark only", QByteArray("\xFF\xFE"), QString() },
        { "mark and an odd byte, dropped", QByteArray("\xFF\xFE" "A\0B", 5), QStringLiteral("A") },
        { "UTF-16 without mark, odd length", utf16le(QStringLiteral("[Version]"), false) + 'x', QStringLiteral("[Version]") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeInfText(c.bytes), c.expected) << c.name;
    }
}

TEST(DecodeInfText, TheZeroCountDecidesAtTheBoundary)
{
    // 8 bytes, n = 8: UTF-16 needs 2·z >= n − 2, so 3 zeros at odd places suffice and 2 do not.
    EXPECT_EQ(decodeInfText(QByteArray("a\0b\0c\0dd", 8)), QString::fromUtf16(u"abc\u6464"));
    EXPECT_EQ(decodeInfText(QByteArray("a\0b\0ccdd", 8)), QString::fromLatin1("a\0b\0ccdd", 8));
}

TEST(IsDisplayInf, ClassLinesAndAdapterIdentifiers)
{
    const QSet<QString> adapters { QStringLiteral("pci\\ven_10de&dev_1f95") };
    const struct Case {
        const char* text;
        bool display;
    } cases[] = {
        { "[Version]\nClass=Display\n", true },
        { "[Version]\r\n  class = \"Display\" ; graphics\r\n", true },
        { "CLASS=DISPLAY", true },
        { "Class=Display;comment", true },
        { "ClassGuid={4D36E968-E325-11CE-BFC1-08002BE10318}", true },
        { "ClassGuid = \"{4d36e968-e325-11ce-bfc1-08002be10318}\"", true },
        { "Class=DisplayAudio", false },
        { "Class=Display Audio", false },
        { "; Class=Display", false },
        { "Class=Net\nClassGuid={4d36e972-e325-11ce-bfc1-08002be10318}", false },
        { "%Dev% = Install, PCI\\VEN_10DE&DEV_1F95&SUBSYS_3FC11458", true },
        { "%Dev% = Install, PCI\\VEN_10DE&DEV_1F95\r\n", true },
        { "%Dev% = Install, PCI\\VEN_10DE&DEV_1F951", false },
        { "%Dev% = Install, PCI\\VEN_10DE&DEV_1F95A", false },
        { "%Dev% = Install, PCI\\VEN_10DE&DEV_1F95G", true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isDisplayInf(QString::fromUtf8(c.text), adapters), c.display) << c.text;
    }
    EXPECT_FALSE(isDisplayInf(QStringLiteral("PCI\\VEN_10DE&DEV_1F95"), {})) << "no adapters: class lines only";
}

class DisplayDevicesTest : public testing::SandboxTest { };

TEST_F(DisplayDevicesTest, AdapterIdentifiersComeFromTheVideoControllers)
{
    writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_VideoController.json"), R"([
        {"PNPDeviceID": "PCI\\VEN_8086&DEV_3E92&SUBSYS_085A1028&REV_00\\3&11583659&0&10"},
        {"PNPDeviceID": "pci\\ven_10DE&dev_1f82\\4&2d8e1f0"},
        {"PNPDeviceID": "ROOT\\BasicDisplay\\0000"},
        {"PNPDeviceID": null},
        {"PNPDeviceID": "PCI\\VEN_8086&DEV_3E9"}])");
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    EXPECT_EQ(await(presentDisplayDeviceIds(service)),
        (QSet<QString> { QStringLiteral("pci\\ven_8086&dev_3e92"), QStringLiteral("pci\\ven_10de&dev_1f82") }));
    const std::vector<Json> asked = recordedRequests("cim");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["class"], "Win32_VideoController");
    EXPECT_EQ(asked[0]["properties"], Json::array({ "PNPDeviceID" }));
}

TEST_F(DisplayDevicesTest, AFailingQueryGivesNoIdentifiers)
{
    writeProfileFile(QStringLiteral("cim/root/cimv2/Win32_VideoController.error"), "Access denied ");
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    EXPECT_TRUE(await(presentDisplayDeviceIds(service)).isEmpty());
}

TEST_F(DisplayDevicesTest, TheShippedProfilesNameTheirAdapters)
{
    const std::pair<const char*, QSet<QString>> machines[] = {
        { "healthy-laptop", { QStringLiteral("pci\\ven_8086&dev_9a49") } },
        { "desktop-no-battery", { QStringLiteral("pci\\ven_8086&dev_3e92"), QStringLiteral("pci\\ven_10de&dev_1f82") } },
    };
    for (const auto& [machine, ids] : machines) {
        qputenv("BRENVIK_SIM_MACHINE", machine);
        PowerShellDaemon daemon(host());
        SystemQueryService service(daemon, testing::binDir());
        EXPECT_EQ(await(presentDisplayDeviceIds(service)), ids) << machine;
    }
}

TEST_F(DisplayDevicesTest, NvidiaDriversAreFoundAnywhereBelowTheDriversFolder)
{
    SystemFileLayer files;
    const struct Case {
        const char* name;
        QStringList files;
        bool nvidia;
    } cases[] = {
        { "only the sealed nv_dispi.inf", { QStringLiteral("drivers\\Display\\NV_DISPI.INF.bvx") }, true },
        { "an nv_disp file deep down", { QStringLiteral("drivers\\a\\b\\nv_dispwi.inf") }, true },
        { "other drivers", { QStringLiteral("drivers\\net\\e1d.inf"), QStringLiteral("drivers\\nvlddmkm.sys") }, false },
        { "nv_disp outside drivers", { QStringLiteral("nv_dispi.inf") }, false },
        { "no drivers folder", {}, false },
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString package = QStringLiteral("C:\\Pkg%1").arg(++n);
        makeFolder(package);
        for (const QString& file : c.files) {
            put(package + QLatin1Char('\\') + file);
        }
        EXPECT_EQ(containsNvidiaDisplayInf(files, package), c.nvidia) << c.name;
    }
    EXPECT_FALSE(containsNvidiaDisplayInf(files, QStringLiteral("Q:\\nowhere"))) << "an unusable path gives false";
}

} // namespace
} // namespace brenvik
