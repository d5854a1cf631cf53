#include "network/network_diagnosis.h"
#include "network/network_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace brenvik {
namespace {

using testing::adapterNamed;

// OK, Failed and Not tested as one letter each, in step order: "OOFN--".
std::string statusLine(const NetworkDiagnosis& diagnosis)
{
    std::string line;
    for (const DiagnosisStep& step : diagnosis.steps) {
        line += !step.status ? '-' : *step.status ? 'O' : 'F';
    }
    return line;
}

// A laptop on Wi-Fi with an address and a gateway, and a virtual switch.
NetworkSnapshot connectedLaptop(std::optional<std::int64_t> signal = 80)
{
    NetworkSnapshot snapshot;
    snapshot.adapters = { adapterNamed("Wi-Fi", AdapterStatus::up), adapterNamed("Ethernet", AdapterStatus::disconnected),
        adapterNamed("vEthernet", AdapterStatus::up, true) };
    snapshot.ipConfig = { { QStringLiteral("vEthernet"), QStringLiteral("172.27.112.1"), {}, {} },
        { QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.34"), QStringLiteral("192.168.1.1"), {} } };
    WifiDetails wifi;
    wifi.ssid = QStringLiteral("Omar-Home");
    wifi.signalPercent = signal;
    snapshot.wifi = wifi;
    snapshot.hasWifiInterface = true;
    return snapshot;
}

PingStats answering()
{
    return { 4, 4, 12.0 };
}
PingStats silent()
{
    return { 4, 0, std::nullopt };
}

LadderResult allWorking()
{
    LadderResult result;
    result.gateway = answering();
    result.publicTarget = answering();
    result.dnsOk = true;
    result.dnsMs = 18;
    result.websiteOk = true;
    result.websiteStatusCode = 204;
    return result;
}

TEST(NetworkDiagnosis, EveryScenario)
{
    NetworkSnapshot noPhysical;
    noPhysical.adapters = { adapterNamed("vEthernet", AdapterStatus::up, true) };
    NetworkSnapshot allDown = connectedLaptop();
    allDown.adapters[0].status = AdapterStatus::disconnected;
    NetworkSnapshot linkLocal = connectedLaptop();
    linkLocal.ipConfig[1].ipv4Address = QStringLiteral("169.254.33.7");

    LadderResult silentGateway = allWorking();
    silentGateway.gateway = silent();
    LadderResult nothingAnswers;
    nothingAnswers.gateway = silent();
    nothingAnswers.publicTarget = silent();
    const auto intercepted = [](std::int64_t status) {
        LadderResult result;
        result.gateway = answering();
        result.publicTarget = silent();
        result.dnsOk = true;
        result.websiteStatusCode = status;
        return result;
    };
    LadderResult portalBehindDns = allWorking();
    portalBehindDns.websiteOk = false;
    portalBehindDns.websiteStatusCode = 200;
    LadderResult noStatus = allWorking();
    noStatus.websiteOk = false;
    noStatus.websiteStatusCode = std::nullopt;
    LadderResult dnsBroken = allWorking();
    dnsBroken.dnsOk = false;
    dnsBroken.dnsMs = std::nullopt;
    dnsBroken.websiteOk = false;
    dnsBroken.websiteStatusCode = std::nullopt;
    LadderResult onlyTheWebsite;
    onlyTheWebsite.websiteOk = true;
    onlyTheWebsite.websiteStatusCode = 204;

    struct Case {
        const char* name;
        NetworkSnapshot snapshot;
        std::optional<LadderResult> result;
        std::string statuses;
        NetworkVerdict verdict;
        std::optional<DiagnosisHint> firstHint;
    };
    const Case cases[] = {
        { "before any run", connectedLaptop(), std::nullopt, "OO----", NetworkVerdict::unknown, std::nullopt },
        { "no physical adapter", noPhysical, std::nullopt, "------", NetworkVerdict::unknown, std::nullopt },
        { "all adapters disconnected", allDown, std::nullopt, "F-----", NetworkVerdict::problem, DiagnosisHint::adaptersDown },
        { "only a link-local address", linkLocal, std::nullopt, "OF----", NetworkVerdict::problem, DiagnosisHint::noIp },
        { "a failed step wins over a run that worked", allDown, allWorking(), "F-OOOO", NetworkVerdict::problem,
            DiagnosisHint::adaptersDown },
        { "everything answers", connectedLaptop(), allWorking(), "OOOOOO", NetworkVerdict::healthy, std::nullopt },
        { "a silent gateway behind an answering public target", connectedLaptop(), silentGateway, "OOOOOO",
            NetworkVerdict::healthy, std::nullopt },
        { "the router is reached through the website alone", connectedLaptop(), onlyTheWebsite, "OOOOF-", NetworkVerdict::problem,
            DiagnosisHint::dnsBroken },
        { "nothing answers", connectedLaptop(), nothingAnswers, "OOF---", NetworkVerdict::critical,
            DiagnosisHint::lanUnreachable },
        { "302 while the public target is silent", connectedLaptop(), intercepted(302), "OOOF-F", NetworkVerdict::critical,
            DiagnosisHint::captivePortal },
        { "200 while the public target is silent", connectedLaptop(), intercepted(200), "OOOF-F", NetworkVerdict::critical,
            DiagnosisHint::captivePortal },
        { "public target and DNS answer, the website with 200", connectedLaptop(), portalBehindDns, "OOOOOF",
            NetworkVerdict::critical, DiagnosisHint::captivePortal },
        { "public target and DNS answer, the website not at all", connectedLaptop(), noStatus, "OOOOOF", NetworkVerdict::degraded,
            DiagnosisHint::webBlocked },
        { "name resolution failing", connectedLaptop(), dnsBroken, "OOOOF-", NetworkVerdict::problem, DiagnosisHint::dnsBroken },
        { "all OK with a 35 % signal", connectedLaptop(35), allWorking(), "OOOOOO", NetworkVerdict::degraded, std::nullopt },
        { "all OK with a 39 % signal", connectedLaptop(39), allWorking(), "OOOOOO", NetworkVerdict::degraded, std::nullopt },
        { "all OK with a 40 % signal", connectedLaptop(40), allWorking(), "OOOOOO", NetworkVerdict::healthy, std::nullopt },
        { "all OK with no signal reading (0)", connectedLaptop(std::nullopt), allWorking(), "OOOOOO", NetworkVerdict::healthy,
            std::nullopt },
    };
    for (const Case& c : cases) {
        const NetworkDiagnosis diagnosis = diagnoseNetwork(c.snapshot, c.result);
        ASSERT_EQ(diagnosis.steps.size(), 6u) << c.name;
        for (std::size_t i = 0; i < diagnosis.steps.size(); ++i) {
            EXPECT_EQ(diagnosis.steps[i].step, static_cast<LadderStep>(i)) << c.name;
        }
        EXPECT_EQ(statusLine(diagnosis), c.statuses) << c.name;
        EXPECT_EQ(diagnosis.verdict, c.verdict) << c.name;
        const std::optional<DiagnosisStep> failed = diagnosis.firstFailed();
        EXPECT_EQ(failed ? std::optional<DiagnosisHint>(failed->hint) : std::nullopt, c.firstHint) << c.name;
        EXPECT_EQ(diagnosis.okCount(), static_cast<int>(std::count(c.statuses.begin(), c.statuses.end(), 'O'))) << c.name;
    }
}

TEST(NetworkDiagnosis, HintsOfLaterStepsFollowTheInterception)
{
    const NetworkDiagnosis blocked = diagnoseNetwork(connectedLaptop(), LadderResult {});
    EXPECT_EQ(blocked.steps[2].hint, DiagnosisHint::lanUnreachable);
    EXPECT_EQ(blocked.steps[3].hint, DiagnosisHint::noInternet);
    EXPECT_EQ(blocked.steps[4].hint, DiagnosisHint::dnsBroken);
    EXPECT_EQ(blocked.steps[5].hint, DiagnosisHint::webBlocked);

    LadderResult portal;
    portal.websiteStatusCode = 302;
    const NetworkDiagnosis intercepted = diagnoseNetwork(connectedLaptop(), portal);
    EXPECT_EQ(intercepted.steps[3].hint, DiagnosisHint::captivePortal);
    EXPECT_EQ(intercepted.steps[5].hint, DiagnosisHint::captivePortal);
}

TEST(NetworkDiagnosis, WeakSignalIsOneTo39Percent)
{
    EXPECT_FALSE(isWeakSignal(std::nullopt));
    EXPECT_FALSE(isWeakSignal(0));
    EXPECT_TRUE(isWeakSignal(1));
    EXPECT_TRUE(isWeakSignal(39));
    EXPECT_FALSE(isWeakSignal(40));
    EXPECT_FALSE(isWeakSignal(100));
}

} // namespace
} // namespace brenvik
