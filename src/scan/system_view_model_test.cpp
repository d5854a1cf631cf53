#include "scan/scan_test_support.h"

#include "scan/system_view_model.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::kEnglish;
using testing::kArabic;

SystemInfo elitebook()
{
    SystemInfo s;
    s.manufacturer = QStringLiteral("HP");
    s.model = QStringLiteral("HP EliteBook 840 G5");
    s.systemFamily = QStringLiteral("103C_5336AN HP EliteBook");
    s.isLaptop = true;
    s.biosVersion = QStringLiteral("Q78 Ver. 01.17.00");
    s.biosSerial = QStringLiteral("5CG8331XYZ");
    s.biosManufacturer = QStringLiteral("HP");
    s.boardManufacturer = QStringLiteral("HP");
    s.boardProduct = QStringLiteral("83B2");
    s.osCaption = QStringLiteral("Microsoft Windows 10 Pro");
    s.osVersion = QStringLiteral("10.0.19045");
    s.osBuild = QStringLiteral("19045");
    s.osArchitecture = QStringLiteral("64-bit");
    s.osInstallDate = QStringLiteral("2019-08-21T16:02:44");
    s.uptimeSeconds = 3605;
    s.windowsLicenseState = WindowsLicenseState::activated;
    s.tpmVersion = QStringLiteral("2.0");
    s.secureBoot = true;
    s.bootTimeMs = 19999;
    return s;
}

QStringList lines(const SystemDetails& details)
{
    QStringList result;
    for (const auto& row : details.rows) {
        result << row.label + QStringLiteral(": ") + row.value + (row.note.isEmpty() ? QString() : QStringLiteral(" | ") + row.note);
    }
    return result;
}

TEST(SystemViewModel, EveryRowOfAKnownMachine)
{
    const SystemDetails details = systemDetails(elitebook(), kEnglish);
    EXPECT_EQ(lines(details), (QStringList {
                                  "Manufacturer: HP",
                                  "Model: HP EliteBook 840 G5",
                                  "Family / form factor: 103C_5336AN HP EliteBook — Laptop",
                                  "Motherboard: HP — 83B2",
                                  "BIOS: Q78 Ver. 01.17.00 | HP — S/N 5CG8331XYZ",
                                  "Operating system: Microsoft Windows 10 Pro | Version 10.0.19045 — build 19045 — 64-bit",
                                  "Install date: 2019/08/21",
                                  "Current uptime: 1h 0m",
                                  "License: Licensed and activated",
                                  "TPM: Version 2.0",
                                  "Secure Boot: Enabled",
                                  "Last boot time: Excellent (20s)",
                              }));
    EXPECT_FALSE(details.licenseNeedsAttention);
}

TEST(SystemViewModel, MissingAndPartialValues)
{
    SystemInfo s = elitebook();
    s.manufacturer.clear();
    s.systemFamily.clear();
    s.isLaptop = false;
    s.boardProduct.clear();
    s.biosSerial.clear();
    s.biosVersion.clear();
    s.uptimeSeconds = std::nullopt;
    s.windowsLicenseState = WindowsLicenseState::gracePeriod;
    s.tpmVersion.clear();
    s.secureBoot = std::nullopt;
    s.bootTimeMs = std::nullopt;
    const SystemDetails details = systemDetails(s, kEnglish);
    const QStringList shown = lines(details);
    EXPECT_EQ(shown[0], QStringLiteral("Manufacturer: Unknown"));
    EXPECT_EQ(shown[2], QStringLiteral("Family / form factor: Desktop"));
    EXPECT_EQ(shown[3], QStringLiteral("Motherboard: HP")) << "the maker alone, without a dash";
    EXPECT_EQ(details.rows[4].value, QStringLiteral("Unknown"));
    EXPECT_EQ(details.rows[4].note, QStringLiteral("HP ")) << "the maker and a single blank";
    EXPECT_EQ(shown[7], QStringLiteral("Current uptime: Unknown"));
    EXPECT_EQ(shown[8], QStringLiteral("License: Grace period"));
    EXPECT_TRUE(details.licenseNeedsAttention);
    EXPECT_EQ(shown[9], QStringLiteral("TPM: Unavailable"));
    EXPECT_EQ(shown[10], QStringLiteral("Secure Boot: Unknown"));
    EXPECT_EQ(shown[11], QStringLiteral("Last boot time: Unknown"));

    s.boardManufacturer.clear();
    EXPECT_EQ(systemDetails(s, kEnglish).rows[3].value, QStringLiteral("Unknown"));

    // Firmware pads its version inside the brackets.
    s.biosVersion = QStringLiteral("N34ET59W (1.59 )");
    EXPECT_EQ(systemDetails(s, kEnglish).rows[4].value, QStringLiteral("N34ET59W (1.59)"));
    s.biosVersion = QStringLiteral("Q78 Ver. 01.17.00");
    EXPECT_EQ(systemDetails(s, kEnglish).rows[4].value, QStringLiteral("Q78 Ver. 01.17.00"));
}

TEST(SystemViewModel, InstallDateForms)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2019-08-21T16:02:44", "2019/08/21"},
        {"2023-01-05", "2023/01/05"},
        {"20190821160244.000000+180", "20190821160244.000000+180"},
        {"", "Unknown"},
    };
    for (const auto& [reported, shown] : cases) {
        EXPECT_EQ(installDateText(QString::fromUtf8(reported), kEnglish), QString::fromUtf8(shown)) << reported;
    }
}

TEST(SystemViewModel, ArabicTextsKeepLatinValues)
{
    SystemInfo s = elitebook();
    s.windowsLicenseState = WindowsLicenseState::notActivated;
    s.secureBoot = false;
    const SystemDetails details = systemDetails(s, kArabic);
    EXPECT_EQ(details.rows[2].value, QStringLiteral("103C_5336AN HP EliteBook — لابتوب"));
    EXPECT_EQ(details.rows[4].label, QStringLiteral("BIOS"));
    const QString lrm(QChar(0x200E));
    EXPECT_EQ(details.rows[5].note, QStringLiteral("الإصدار 10.0.19045 — إصدار البناء 19045 — ") + lrm + QStringLiteral("64-bit") + lrm);
    EXPECT_EQ(details.rows[7].value, QStringLiteral("1 س 0 د"));
    EXPECT_EQ(details.rows[8].value, QStringLiteral("غير مفعّل"));
    EXPECT_EQ(details.rows[9].label, QStringLiteral("TPM"));
    EXPECT_EQ(details.rows[10].value, QStringLiteral("معطّل"));
    EXPECT_EQ(details.rows[11].value, QStringLiteral("ممتاز (20 ث)"));
}

} // namespace
} // namespace brenvik
