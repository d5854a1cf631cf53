#include "data/device_fingerprint.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using Opt = std::optional<QString>;

// Digests below were computed outside the program with `printf '...' | sha256sum`.
constexpr auto kBoardAndCpu = "19536be7c5ca3d6c4e8474b4b61ce143b95e646cb3edc00777a7520d34be37c9"; // ABC123|BFEBFBFF000806EC
constexpr auto kBoardCpuDisk = "196095b487d4622b67b015cca09f839f3c0de6928bc7812a0a7a729f3af868a7"; // ...|S4EV-NF0M
constexpr auto kCpuOnly = "0f8359ffdbe92cd4fa0b9a468bd1e427034ab40bae06d43c58f3c2a90ff6019f";     // BFEBFBFF000806EC
constexpr auto kCpuAndDisk = "52dfee684630c948687d6307af93a1a77f193fa3195d83384e40bfeb7c1a24c0";  // BFEBFBFF000806EC|S4EV-NF0M

TEST(DeviceFingerprint, WorkedExampleDropsPlaceholderAndKeepsDiskOutOfCurrentFingerprint)
{
    const Opt board = QStringLiteral(" abc123 ");
    const Opt bios = QStringLiteral("To Be Filled By O.E.M.");
    const Opt cpu = QStringLiteral("bfebfbff000806ec");
    const Opt disk = QStringLiteral("S4EV-NF0M");
    EXPECT_EQ(deviceFingerprint(bios, board, disk, cpu), QLatin1String(kBoardAndCpu));
    EXPECT_EQ(legacyDeviceFingerprint(bios, board, disk, cpu), QLatin1String(kBoardCpuDisk));
}

TEST(DeviceFingerprint, PlaceholderFirmwareFallsBackToProcessorAndDisk)
{
    const Opt cpu = QStringLiteral("BFEBFBFF000806EC");
    EXPECT_EQ(deviceFingerprint(QStringLiteral("Default string"), QStringLiteral("System Serial Number"),
                                QStringLiteral("S4EV-NF0M"), cpu),
              QLatin1String(kCpuAndDisk));
    // Without a usable disk serial either, the processor id alone does not identify the machine...
    EXPECT_EQ(deviceFingerprint(QStringLiteral("N/A"), QStringLiteral("0"), std::nullopt, cpu), QString());
    // ...but the legacy form still hashes it.
    EXPECT_EQ(legacyDeviceFingerprint(QStringLiteral("N/A"), QStringLiteral("0"), std::nullopt, cpu), QLatin1String(kCpuOnly));
}

TEST(DeviceFingerprint, AllMissingGivesEmpty)
{
    EXPECT_TRUE(deviceFingerprint(std::nullopt, std::nullopt, std::nullopt, std::nullopt).isEmpty());
    EXPECT_TRUE(legacyDeviceFingerprint(std::nullopt, std::nullopt, std::nullopt, std::nullopt).isEmpty());
}

TEST(DeviceFingerprint, CaseAndOuterBlanksDoNotMatterButInnerCharactersDo)
{
    const QString a = deviceFingerprint(QStringLiteral("X1"), QStringLiteral("abc-123"), {}, QStringLiteral("cpu"));
    EXPECT_EQ(a, deviceFingerprint(QStringLiteral("  x1 "), QStringLiteral("ABC-123"), {}, QStringLiteral(" CPU")));
    EXPECT_NE(a, deviceFingerprint(QStringLiteral("X1"), QStringLiteral("abc 123"), {}, QStringLiteral("cpu")));
    EXPECT_NE(a, deviceFingerprint(QStringLiteral("X1"), QStringLiteral("abc123"), {}, QStringLiteral("cpu")));
}

TEST(DeviceFingerprint, ReplacingTheDiskKeepsCurrentAndChangesLegacy)
{
    const Opt board = QStringLiteral("BOARD-1");
    const Opt cpu = QStringLiteral("CPU-1");
    EXPECT_EQ(deviceFingerprint({}, board, QStringLiteral("DISK-A"), cpu), deviceFingerprint({}, board, QStringLiteral("DISK-B"), cpu));
    EXPECT_NE(legacyDeviceFingerprint({}, board, QStringLiteral("DISK-A"), cpu),
              legacyDeviceFingerprint({}, board, QStringLiteral("DISK-B"), cpu));
}

TEST(DeviceFingerprint, SerialOfOnlyHyphensTakesPart)
{
    const QString withHyphens = hashIdentityParts({QStringLiteral("---"), QStringLiteral("CPU")});
    EXPECT_NE(withHyphens, hashIdentityParts({QStringLiteral("CPU")}));
    EXPECT_EQ(withHyphens.size(), 64);
}

struct PlaceholderCase {
    Opt text;
    bool placeholder;
};

TEST(IsPlaceholderIdentity, Table)
{
    const PlaceholderCase cases[] = {
        {std::nullopt, true},
        {QString(), true},
        {QStringLiteral("   "), true},
        {QStringLiteral("To Be Filled By O.E.M."), true},
        {QStringLiteral("TO BE FILLED"), true},
        {QStringLiteral("Default string"), true},
        {QStringLiteral("none"), true},
        {QStringLiteral("N/A"), true},
        {QStringLiteral("Not Specified"), true},
        {QStringLiteral("unknown"), true},
        {QStringLiteral("Not Available"), true},
        {QStringLiteral("System Serial Number"), true},
        {QStringLiteral("Serial_Number"), true},
        {QStringLiteral("0"), true},
        {QStringLiteral("00"), true},
        {QStringLiteral("000000"), true},
        {QStringLiteral("0000-0000"), true},
        {QStringLiteral("123456789"), true},
        {QStringLiteral("1234567890"), true},
        {QStringLiteral("000"), false},
        {QStringLiteral("0000"), false},
        {QStringLiteral("00000"), false},
        {QStringLiteral("0000000"), false},
        {QStringLiteral("-"), false},
        {QStringLiteral("12345678"), false},
        {QStringLiteral("PF2ABCDE"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPlaceholderIdentity(c.text), c.placeholder) << (c.text ? c.text->toStdString() : "<none>");
    }
}

} // namespace
} // namespace brenvik
