#include "programs/win11_readiness.h"

#include "system/probe_errors.h"
#include "system/system_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;
using K = ReadinessValueKind;
using H = ReadinessHintKind;

// A machine that meets every requirement; each case changes a few keys.
Json passingReply()
{
    return Json::parse(R"({
        "cpu": {"name": "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz", "cores": 4},
        "tpm": {"present": true, "spec": "2.0", "enabled": true, "error": ""},
        "gpus": [{"name": "Intel(R) UHD Graphics 620", "driverMajorVer": 26}],
        "firmwareType": "UEFI", "secureBoot": true, "secureBootError": "",
        "totalRamBytes": 8589934592, "sysDiskSizeBytes": 274877906944, "sysDriveLetter": "C",
        "isWindows11Plus": false})");
}

Json changed(const char* changes)
{
    // Objects of both merge key by key; anything else is replaced, a null by a null.
    Json reply = passingReply();
    const Json patch = Json::parse(changes);
    for (const auto& [key, value] : patch.items()) {
        if (value.is_object() && reply[key].is_object()) {
            reply[key].update(value);
        } else {
            reply[key] = value;
        }
    }
    return reply;
}

struct ExpectedCheck {
    CheckStatus status;
    ReadinessValueKind kind;
    QString text = {};
    std::optional<ReadinessHintKind> hint = std::nullopt;
};

void expectCheck(const Json& reply, ReadinessCheckId id, const ExpectedCheck& expected)
{
    const Win11Readiness readiness = parseWin11Readiness(reply);
    ASSERT_EQ(readiness.checks.size(), 6u);
    const ReadinessCheck& check = readiness.checks[static_cast<std::size_t>(id)];
    EXPECT_EQ(check.id, id);
    EXPECT_EQ(toString(check.status), toString(expected.status));
    EXPECT_EQ(check.value.kind, expected.kind);
    EXPECT_EQ(check.value.text, expected.text);
    EXPECT_EQ(check.hint, expected.hint);
}

TEST(Win11Checks, Processor)
{
    const std::pair<const char*, ExpectedCheck> cases[] = {
        { R"({})", { CheckStatus::pass, K::cpuName, QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz") } },
        { R"({"cpu": {"name": "Intel(R) Core(TM) i7-7700HQ CPU @ 2.80GHz"}})",
            { CheckStatus::fail, K::cpuName, QStringLiteral("Intel(R) Core(TM) i7-7700HQ CPU @ 2.80GHz"), H::cpuNote } },
        { R"({"cpu": {"name": "  Intel(R)  Xeon(R) CPU E5-2680 v4 @ 2.40GHz ", "cores": "14"}})",
            { CheckStatus::fail, K::cpuName, QStringLiteral("Intel(R)  Xeon(R) CPU E5-2680 v4 @ 2.40GHz"), H::cpuNote } },
        { R"({"cpu": {"name": "AMD Ryzen 7 PRO 4750U with Radeon Graphics", "cores": 8}})",
            { CheckStatus::unknown, K::cpuName, QStringLiteral("AMD Ryzen 7 PRO 4750U with Radeon Graphics") } },
        { R"({"cpu": {"cores": 0}})", { CheckStatus::pass, K::cpuName, QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz") } },
        { R"({"cpu": {"cores": 1}})", { CheckStatus::fail, K::cpuName, QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz") } },
        { R"({"cpu": {"name": "Intel(R) Core(TM) M-5Y10c CPU @ 0.80GHz", "cores": 2}})",
            { CheckStatus::fail, K::cpuName, QStringLiteral("Intel(R) Core(TM) M-5Y10c CPU @ 0.80GHz") } },
        { R"({"cpu": {"name": ""}})", { CheckStatus::unknown, K::cpuNotDetected } },
        { R"({"cpu": "Intel"})", { CheckStatus::unknown, K::cpuNotDetected } },
    };
    for (const auto& [change, expected] : cases) {
        SCOPED_TRACE(change);
        expectCheck(changed(change), ReadinessCheckId::cpu, expected);
    }

    const ReadinessCheck oneCore = parseWin11Readiness(changed(R"({"cpu": {"cores": 1}})")).checks[0];
    EXPECT_EQ(oneCore.value.lowCores, 1);
    EXPECT_EQ(oneCore.value.lowClockMhz, std::nullopt);
    EXPECT_EQ(oneCore.cpuNote, std::nullopt);
    const ReadinessCheck slow
        = parseWin11Readiness(changed(R"({"cpu": {"name": "Intel(R) Core(TM) M-5Y10c CPU @ 0.80GHz", "cores": 2}})")).checks[0];
    EXPECT_EQ(slow.value.lowCores, std::nullopt);
    EXPECT_EQ(slow.value.lowClockMhz, 800);
    const ReadinessCheck old = parseWin11Readiness(changed(R"({"cpu": {"name": "Intel(R) Core(TM) i7-7700HQ CPU @ 2.80GHz"}})")).checks[0];
    EXPECT_EQ(old.cpuNote, (CpuSupportNote { CpuNoteKind::intelOldGen, QStringLiteral("7") }));
}

TEST(Win11Checks, Tpm)
{
    const std::pair<const char*, ExpectedCheck> cases[] = {
        { R"({})", { CheckStatus::pass, K::tpmEnabled, QStringLiteral("2.0") } },
        { R"({"tpm": {"spec": "1.2"}})", { CheckStatus::fail, K::tpmWrongVersion, QStringLiteral("1.2") } },
        { R"({"tpm": {"spec": ""}})", { CheckStatus::fail, K::tpmUnreadableVersion } },
        { R"({"tpm": {"enabled": false}})", { CheckStatus::warn, K::tpmDisabled, {}, H::tpmEnable } },
        { R"({"tpm": {"enabled": null}})", { CheckStatus::pass, K::tpmEnabled, QStringLiteral("2.0") } },
        { R"({"tpm": {"present": "true", "spec": "2.0, 0, 1.59", "enabled": "False"}})", { CheckStatus::warn, K::tpmDisabled, {}, H::tpmEnable } },
        { R"({"tpm": {"present": false, "error": "Access denied"}})",
            { CheckStatus::unknown, K::readErrorNeedsAdmin, QStringLiteral("Access denied"), H::tpmElevate } },
        { R"({"tpm": {"present": false}})", { CheckStatus::fail, K::tpmMissing, {}, H::tpmMissing } },
        { R"({"tpm": null})", { CheckStatus::fail, K::tpmMissing, {}, H::tpmMissing } },
    };
    for (const auto& [change, expected] : cases) {
        SCOPED_TRACE(change);
        expectCheck(changed(change), ReadinessCheckId::tpm, expected);
    }
}

TEST(Win11Checks, FirmwareAndSecureBoot)
{
    const std::pair<const char*, ExpectedCheck> cases[] = {
        { R"({})", { CheckStatus::pass, K::secureBootEnabled } },
        { R"({"secureBoot": false})", { CheckStatus::warn, K::secureBootDisabled, {}, H::secureBootEnable } },
        { R"({"firmwareType": "Legacy"})", { CheckStatus::fail, K::firmwareLegacy, {}, H::legacyFirmware } },
        { R"({"firmwareType": "legacy", "secureBoot": null})", { CheckStatus::fail, K::firmwareLegacy, {}, H::legacyFirmware } },
        { R"({"firmwareType": "BIOS", "secureBoot": false})", { CheckStatus::fail, K::firmwareLegacy, {}, H::legacyFirmware } },
        { R"({"secureBoot": null})", { CheckStatus::unknown, K::secureBootNeedsAdmin, {}, H::secureBootElevate } },
        { R"({"firmwareType": "Unknown", "secureBoot": null, "secureBootError": "Access was denied."})",
            { CheckStatus::unknown, K::readErrorNeedsAdmin, QStringLiteral("Access was denied.") } },
        { R"({"firmwareType": "Unknown", "secureBoot": null})", { CheckStatus::unknown, K::firmwareUnknown } },
        { R"({"firmwareType": "Unknown"})", { CheckStatus::pass, K::secureBootEnabled } },
    };
    for (const auto& [change, expected] : cases) {
        SCOPED_TRACE(change);
        expectCheck(changed(change), ReadinessCheckId::secureBoot, expected);
    }
    Json absent = passingReply();
    absent.erase("secureBoot");
    expectCheck(absent, ReadinessCheckId::secureBoot, { CheckStatus::unknown, K::secureBootNeedsAdmin, {}, H::secureBootElevate });
}

TEST(Win11Checks, MemoryAndSystemDrive)
{
    const std::pair<const char*, ExpectedCheck> memory[] = {
        { R"({"totalRamBytes": 4026531840})", { CheckStatus::pass, K::ramAmount, QStringLiteral("3.8") } },
        { R"({"totalRamBytes": 17179869184})", { CheckStatus::pass, K::ramAmount, QStringLiteral("16") } },
        { R"({"totalRamBytes": 16907931648})", { CheckStatus::pass, K::ramAmount, QStringLiteral("16") } },
        { R"({"totalRamBytes": "8589934592"})", { CheckStatus::pass, K::ramAmount, QStringLiteral("8.0") } },
        { R"({"totalRamBytes": 3758096384})", { CheckStatus::fail, K::ramLow, QStringLiteral("3.5"), H::ramUpgrade } },
        { R"({"totalRamBytes": 0})", { CheckStatus::unknown, K::ramUnreadable } },
        { R"({"totalRamBytes": null})", { CheckStatus::unknown, K::ramUnreadable } },
    };
    for (const auto& [change, expected] : memory) {
        SCOPED_TRACE(change);
        expectCheck(changed(change), ReadinessCheckId::ram, expected);
    }
    const std::pair<const char*, ExpectedCheck> disk[] = {
        { R"({"sysDiskSizeBytes": 68719476736})", { CheckStatus::pass, K::diskOk, QStringLiteral("64") } },
        { R"({"sysDiskSizeBytes": 68611933798})", { CheckStatus::fail, K::diskLow, QStringLiteral("64") } },
        { R"({"sysDiskSizeBytes": 0})", { CheckStatus::unknown, K::diskUnreadable } },
    };
    for (const auto& [change, expected] : disk) {
        SCOPED_TRACE(change);
        expectCheck(changed(change), ReadinessCheckId::disk, expected);
    }
    EXPECT_EQ(parseWin11Readiness(passingReply()).checks[4].value.secondText, QStringLiteral("C"));
}

TEST(Win11Checks, Graphics)
{
    const std::pair<const char*, ExpectedCheck> cases[] = {
        { R"({"gpus": [{"name": "Intel(R) HD Graphics", "driverMajorVer": 8}, {"name": "NVIDIA GeForce MX150", "driverMajorVer": 31}]})",
            { CheckStatus::pass, K::gpuNames } },
        { R"({"gpus": [{"name": "Intel(R) HD Graphics", "driverMajorVer": "8"}]})", { CheckStatus::warn, K::gpuNames, {}, H::gpuOldDriver } },
        { R"({"gpus": [{"name": "Microsoft Basic Display Adapter", "driverMajorVer": null}]})",
            { CheckStatus::unknown, K::gpuNames, {}, H::gpuVersionUnreadable } },
        { R"({"gpus": {"name": "Intel(R) UHD Graphics 620", "driverMajorVer": "31"}})", { CheckStatus::pass, K::gpuNames } },
        { R"({"gpus": []})", { CheckStatus::unknown, K::gpuNone } },
        { R"({"gpus": "none"})", { CheckStatus::unknown, K::gpuNone } },
    };
    for (const auto& [change, expected] : cases) {
        SCOPED_TRACE(change);
        expectCheck(changed(change), ReadinessCheckId::graphics, expected);
    }
    const ReadinessCheck named = parseWin11Readiness(changed(R"({"gpus": [{"driverMajorVer": 31}, {"name": 42}, {"name": " Arc "}]})")).checks[5];
    EXPECT_EQ(named.value.texts, (QStringList { QString(), QStringLiteral("42"), QStringLiteral("Arc") }));
}

TEST(Win11Verdicts, TheWorstStatusDecides)
{
    using S = CheckStatus;
    const std::pair<std::vector<CheckStatus>, Win11Verdict> cases[] = {
        { { S::pass, S::pass, S::pass, S::pass, S::pass, S::pass }, Win11Verdict::eligible },
        { { S::pass, S::warn, S::pass, S::pass, S::pass, S::warn }, Win11Verdict::eligibleAfterFix },
        { { S::pass, S::warn, S::pass, S::pass, S::unknown, S::pass }, Win11Verdict::unknown },
        { { S::unknown, S::warn, S::unknown, S::pass, S::fail, S::pass }, Win11Verdict::notEligible },
        { { S::fail, S::pass, S::pass, S::pass, S::pass, S::pass }, Win11Verdict::notEligible },
    };
    for (const auto& [statuses, verdict] : cases) {
        std::vector<ReadinessCheck> checks;
        for (const CheckStatus status : statuses) {
            ReadinessCheck check;
            check.status = status;
            checks.push_back(check);
        }
        EXPECT_EQ(toString(win11VerdictOf(checks)), toString(verdict));
    }
    const Win11Readiness oldOnEleven = parseWin11Readiness(
        changed(R"({"cpu": {"name": "Intel(R) Core(TM) i5-7200U CPU @ 2.50GHz"}, "secureBoot": null, "isWindows11Plus": true})"));
    EXPECT_EQ(toString(oldOnEleven.verdict), QStringLiteral("notEligible"));
    EXPECT_TRUE(oldOnEleven.isWindows11Plus);
    EXPECT_EQ(toString(parseWin11Readiness(Json::object()).verdict), QStringLiteral("notEligible"))
        << "an empty reply has no TPM, which fails";
}

class Win11ReadinessTest : public testing::SimulatedHostTest { };

TEST_F(Win11ReadinessTest, TheShippedMachinesGetTheirVerdicts)
{
    const std::tuple<const char*, Win11Verdict, bool> cases[] = {
        { "healthy-laptop", Win11Verdict::unknown, true },
        { "worn-laptop", Win11Verdict::eligible, false },
        { "desktop-no-battery", Win11Verdict::eligibleAfterFix, false },
        { "dual-battery-laptop", Win11Verdict::unknown, true },
    };
    for (const auto& [machine, verdict, eleven] : cases) {
        SCOPED_TRACE(machine);
        qputenv("BRENVIK_SIM_MACHINE", machine);
        PowerShellDaemon daemon(host());
        SystemQueryService service(daemon, testing::binDir());
        const Win11Readiness readiness = await(checkWindows11Readiness(service));
        EXPECT_EQ(toString(readiness.verdict), toString(verdict));
        EXPECT_EQ(readiness.isWindows11Plus, eleven);
    }
}

TEST_F(Win11ReadinessTest, AReplyThatIsNotAnObjectFailsAndARescanRunsAgain)
{
    PowerShellDaemon daemon(host());
    SystemQueryService service(daemon, testing::binDir());
    const QString reply = QStringLiteral("scripts/probes/win11_readiness.json");
    for (const QByteArray& notAnObject : { QByteArray("[]"), QByteArray("\"ready\""), QByteArray("null") }) {
        writeProfileFile(reply, notAnObject);
        EXPECT_EQ(testing::awaitFailure<FormatError>(checkWindows11Readiness(service)),
            std::optional<std::string>("win11_readiness.ps1 did not return an object"));
    }

    writeProfileFile(reply, "[]");
    Win11ReadinessNotifier notifier(service);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.state().isLoading(); }, 20000));
    EXPECT_TRUE(notifier.state().hasError());

    writeProfileFile(reply, passingReply().dump().c_str());
    QCoro::Task<void> rescanning = notifier.rescan();
    EXPECT_TRUE(notifier.state().isLoading());
    await(std::move(rescanning));
    ASSERT_TRUE(notifier.state().hasData());
    EXPECT_EQ(toString(notifier.state().value().verdict), QStringLiteral("eligible"));
}

} // namespace
} // namespace brenvik
