#include "scan/cpu_parser.h"
#include "scan/scan_test_support.h"
#include "scan/system_parser.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

using testing::j;

TEST(SystemParser, ReadsEverySectionOfAWindowsReply)
{
    const Json reply = j(R"({
        "system": {"Manufacturer": " Dell Inc. ", "Model": "Latitude 5420", "SystemFamily": "Latitude", "PCSystemType": 2},
        "bios": {"SMBIOSBIOSVersion": "1.25.0", "SerialNumber": "7HX2FG3", "Manufacturer": "Dell Inc."},
        "board": {"Product": "0K4CWM", "Manufacturer": "Dell Inc.", "SerialNumber": "/7HX2FG3/CNCMK0019G0123/"},
        "os": {"Caption": "Microsoft Windows 11 Pro", "Version": "10.0.22631", "BuildNumber": "22631",
               "OSArchitecture": "64-bit", "InstallDate": "2023-04-02T10:11:12"},
        "license": [{"LicenseStatus": 1}, {"LicenseStatus": 0}],
        "tpm": {"SpecVersion": "2.0, 0, 1.59"},
        "secureBoot": true, "uptimeSec": 93784, "firmwareType": "UEFI"})");
    const SystemInfo info = parseSystemInfo(reply, 14250);
    EXPECT_EQ(info.manufacturer, u"Dell Inc."_s);
    EXPECT_EQ(info.model, u"Latitude 5420"_s);
    EXPECT_EQ(info.systemFamily, u"Latitude"_s);
    EXPECT_TRUE(info.isLaptop);
    EXPECT_EQ(info.biosVersion, u"1.25.0"_s);
    EXPECT_EQ(info.biosSerial, u"7HX2FG3"_s);
    EXPECT_EQ(info.boardProduct, u"0K4CWM"_s);
    EXPECT_EQ(info.boardSerial, u"/7HX2FG3/CNCMK0019G0123/"_s);
    EXPECT_EQ(info.osBuild, u"22631"_s);
    EXPECT_EQ(info.osInstallDate, u"2023-04-02T10:11:12"_s);
    EXPECT_EQ(info.uptimeSeconds, 93784);
    EXPECT_EQ(info.windowsLicenseState, WindowsLicenseState::activated);
    EXPECT_EQ(info.tpmVersion, u"2.0"_s);
    EXPECT_EQ(info.secureBoot, true);
    EXPECT_EQ(info.firmwareType, u"UEFI"_s);
    EXPECT_EQ(info.bootTimeMs, 14250);
}

TEST(SystemParser, OddAndMissingValues)
{
    struct Case {
        const char* reply;
        bool laptop;
        std::optional<std::int64_t> uptime;
        std::optional<bool> secureBoot;
        QString tpm;
    };
    const Case cases[] = {
        { R"({})", false, std::nullopt, std::nullopt, u""_s },
        { R"({"system": {"PCSystemType": 1}, "uptimeSec": null, "secureBoot": null})", false, std::nullopt, std::nullopt, u""_s },
        { R"({"system": {"PCSystemType": 3}, "uptimeSec": "soon", "secureBoot": "False"})", false, 0, false, u""_s },
        { R"({"system": {"PCSystemType": "2"}, "uptimeSec": "1,200", "secureBoot": 1, "tpm": {"SpecVersion": "1.2"}})", true,
            1200, true, u"1.2"_s },
        { R"({"system": [], "tpm": {"SpecVersion": ""}, "os": "Windows"})", false, std::nullopt, std::nullopt, u""_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const SystemInfo info = parseSystemInfo(j(c.reply), std::nullopt);
        EXPECT_EQ(info.isLaptop, c.laptop);
        EXPECT_EQ(info.uptimeSeconds, c.uptime);
        EXPECT_EQ(info.secureBoot, c.secureBoot);
        EXPECT_EQ(info.tpmVersion, c.tpm);
        EXPECT_EQ(info.bootTimeMs, std::nullopt);
    }
}

TEST(SystemParser, LicenceStates)
{
    const std::pair<const char*, WindowsLicenseState> cases[] = {
        { R"({"license": []})", WindowsLicenseState::unknown },
        { R"({})", WindowsLicenseState::unknown },
        { R"({"license": {"LicenseStatus": 1}})", WindowsLicenseState::activated },
        { R"({"license": [{"LicenseStatus": 0}]})", WindowsLicenseState::notActivated },
        { R"({"license": [{"LicenseStatus": 5}]})", WindowsLicenseState::notActivated },
        { R"({"license": [{"LicenseStatus": 2}]})", WindowsLicenseState::gracePeriod },
        { R"({"license": [{"LicenseStatus": "6"}]})", WindowsLicenseState::gracePeriod },
        { R"({"license": [{"LicenseStatus": 7}]})", WindowsLicenseState::unknown },
    };
    for (const auto& [reply, state] : cases) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(parseSystemInfo(j(reply), std::nullopt).windowsLicenseState, state);
    }
}

TEST(SystemParser, VirtualMachineNames)
{
    EXPECT_TRUE(looksVirtual(u"VMware, Inc."_s, u"VMware7,1"_s, u""_s, u""_s));
    EXPECT_TRUE(looksVirtual(u"innotek GmbH"_s, u"VirtualBox"_s, u""_s, u""_s));
    EXPECT_TRUE(looksVirtual(u"QEMU"_s, u"Standard PC (Q35 + ICH9, 2009)"_s, u""_s, u""_s));
    EXPECT_TRUE(looksVirtual(u"Microsoft Corporation"_s, u"Virtual Machine"_s, u""_s, u""_s));
    EXPECT_TRUE(looksVirtual(u""_s, u"HVM domU"_s, u"Xen"_s, u"4.11.amazon"_s));
    EXPECT_TRUE(looksVirtual(u"Acme"_s, u"xen"_s, u""_s, u""_s));
    EXPECT_FALSE(looksVirtual(u"Acme"_s, u"Xenon Workstation"_s, u""_s, u""_s));
    EXPECT_FALSE(looksVirtual(u"Dell Inc."_s, u"Latitude 5420"_s, u"Dell Inc."_s, u"1.25.0"_s));
    EXPECT_FALSE(looksVirtual(u"Acme"_s, u"Qemunator"_s, u""_s, u""_s));
}

TEST(CpuParser, NominalClockFromName)
{
    const std::pair<QString, std::optional<std::int64_t>> cases[] = {
        { u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s, 1900 },
        { u"Intel(R) Core(TM) i7-8650U CPU @1.90 GHz"_s, 1900 },
        { u"Intel(R) Core(TM) i5 CPU @ 2.4ghz"_s, 2400 },
        { u"Fancy CPU @ 10.5GHz"_s, std::nullopt },
        { u"Fancy CPU @ 10.5GHz @ 2400 MHz"_s, 2400 },
        { u"Intel(R) Pentium(R) 4 CPU @ 2400 MHz"_s, 2400 },
        { u"Old CPU @ 12345 MHz"_s, std::nullopt },
        { u"AMD Ryzen 7 5800U with Radeon Graphics"_s, std::nullopt },
        { u""_s, std::nullopt },
    };
    for (const auto& [name, clock] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(nominalClockFromName(name), clock);
    }
}

TEST(CpuParser, NamesMatchIgnoringCaseAndSpacing)
{
    EXPECT_TRUE(cpuNamesMatch(u"Intel(R) Core(TM)  i7-8650U CPU @ 1.90GHz"_s, u" intel(r) core(tm) i7-8650U CPU @ 1.90GHz"_s));
    EXPECT_FALSE(cpuNamesMatch(u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s, u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s));
    EXPECT_TRUE(cpuNamesMatch(u""_s, u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s));
    EXPECT_TRUE(cpuNamesMatch(u"Intel"_s, u"   "_s));
}

TEST(CpuParser, IdentityCheck)
{
    const Json reply = j(R"({"cpu": [{"Name": "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", "NumberOfCores": 4,
        "NumberOfLogicalProcessors": "8", "MaxClockSpeed": 2112, "CurrentClockSpeed": 1900.7, "L2CacheSize": 1024,
        "L3CacheSize": 8192, "SocketDesignation": "U3E1", "ProcessorId": "BFEBFBFF000806EA"}]})");
    const QString real = u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"_s;

    const CpuInfo spoofed = parseCpu(reply, 2345, real, false);
    EXPECT_EQ(spoofed.identityMatches, false);
    EXPECT_EQ(spoofed.cpuidBrand, real);
    EXPECT_EQ(spoofed.nominalClockMhz, 1600);
    EXPECT_EQ(spoofed.liveClock, 2345);
    EXPECT_EQ(spoofed.logicalProcessors, 8);
    EXPECT_EQ(spoofed.currentClockMhz, 1900);
    EXPECT_EQ(spoofed.processorId, u"BFEBFBFF000806EA"_s);

    const CpuInfo virtualMachine = parseCpu(reply, std::nullopt, real, true);
    EXPECT_EQ(virtualMachine.identityMatches, std::nullopt);
    EXPECT_TRUE(virtualMachine.isVirtualMachine);

    const CpuInfo unread = parseCpu(reply, std::nullopt, std::nullopt, false);
    EXPECT_EQ(unread.identityMatches, std::nullopt);
    EXPECT_EQ(unread.cpuidBrand, u""_s);
    EXPECT_EQ(unread.nominalClockMhz, 1900);

    const CpuInfo genuine = parseCpu(reply, std::nullopt, u"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s, false);
    EXPECT_EQ(genuine.identityMatches, true);
}

TEST(CpuParser, NoProcessorGivesTheEmptyRecord)
{
    for (const char* reply : { R"({})", R"({"cpu": []})", R"({"cpu": "Intel"})", R"({"cpu": [1, 2]})" }) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(parseCpu(j(reply), 3000, u"Intel(R) Core(TM) i5"_s, true), CpuInfo {});
    }
    const CpuInfo single
        = parseCpu(j(R"({"cpu": {"Name": "AMD Ryzen 5 5500U", "NumberOfCores": 6}})"), std::nullopt, std::nullopt, false);
    EXPECT_EQ(single.cores, 6);
}

} // namespace
} // namespace brenvik
