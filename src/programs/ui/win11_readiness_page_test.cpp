#include "programs/ui/win11_readiness_page.h"

#include "programs/ui/programs_pages_test_support.h"
#include "ui_kit/ui/loading_view.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/status_chip.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

// An 8th-generation laptop that meets every requirement; each test changes a few keys.
Json laptop(const char* changes = "{}")
{
    Json reply = Json::parse(R"({
        "cpu": {"name": "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz", "cores": 4},
        "tpm": {"present": true, "spec": "2.0", "enabled": true, "error": ""},
        "gpus": [{"name": "Intel(R) UHD Graphics 620", "driverMajorVer": 26}],
        "firmwareType": "UEFI", "secureBoot": true, "secureBootError": "",
        "totalRamBytes": 8589934592, "sysDiskSizeBytes": 274877906944, "sysDriveLetter": "C",
        "isWindows11Plus": false})");
    const Json patch = Json::parse(changes);
    for (const auto& [key, value] : patch.items()) {
        reply[key] = value;
    }
    return reply;
}

class Win11PageTest : public testing::ProgramsPageTest {
protected:
    Win11ReadinessPage* shownFor(const Json& reply)
    {
        this->reply(u"probes/win11_readiness"_s, QByteArray::fromStdString(reply.dump()));
        Win11ReadinessPage* page = show<Win11ReadinessPage>();
        EXPECT_TRUE(QTest::qWaitFor([page] { return page->body() != ProgramsPageFrame::Body::loading; }, 20000));
        return page;
    }
};

TEST_F(Win11PageTest, TheVerdictCardCountsTheItemsAndShowsTheNoteOnWindows11)
{
    struct Case {
        const char* changes;
        QString title;
        QString subtitle;
        bool note;
    };
    const Case cases[] = {
        { R"({"tpm": {"present": true, "spec": "2.0", "enabled": false}, "gpus": [{"name": "GPU", "driverMajorVer": 8}]})",
            u"Eligible after a setup step"_s, u"2 items need only a simple setup step"_s, false },
        { R"({"totalRamBytes": 3758096384, "isWindows11Plus": true})", u"Not eligible — hardware below the minimum"_s,
            u"1 hardware item cannot be fixed with settings"_s, true },
        { R"({"isWindows11Plus": true})", u"Eligible for Windows 11"_s,
            u"The machine already runs Windows 11 — and the hardware meets the requirements"_s, false },
        { R"({})", u"Eligible for Windows 11"_s, u"All six requirements are met"_s, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changes);
        Win11ReadinessPage* page = shownFor(laptop(c.changes));
        ASSERT_NE(page->verdictCard(), nullptr);
        EXPECT_EQ(page->verdictCard()->title(), c.title);
        EXPECT_EQ(page->verdictCard()->subtitle(), c.subtitle);
        EXPECT_EQ(page->verdictCard()->note() != nullptr, c.note);
        if (c.note) {
            EXPECT_EQ(page->verdictCard()->note()->screenText(),
                u"Note: the machine currently runs Windows 11 despite this verdict — most likely a bypass install on officially unsupported hardware."_s);
        }
        delete page;
        m_container.disposeAll();
    }
}

TEST_F(Win11PageTest, SixCheckCardsWithValuesHintsAndChipsThenTheReference)
{
    Win11ReadinessPage* page = shownFor(laptop(R"({"cpu": {"name": "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz", "cores": 1},
        "tpm": {"present": false, "spec": "", "enabled": null, "error": "Access denied"}})"));
    ASSERT_EQ(page->checkCards().size(), 6);
    const ReadinessCheckCard* processor = page->checkCards()[0];
    EXPECT_EQ(processor->title(), u"Processor on the approved list"_s);
    EXPECT_EQ(processor->valueText(), u"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz — only 1 cores"_s);
    EXPECT_EQ(processor->hintBox(), nullptr);
    EXPECT_EQ(processor->chip()->label(), u"Not eligible"_s);
    EXPECT_EQ(processor->chip()->color(), QColor(0xDC, 0x26, 0x26));

    const ReadinessCheckCard* tpm = page->checkCards()[1];
    EXPECT_EQ(tpm->valueText(), u"Could not read — requires administrator rights"_s);
    ASSERT_NE(tpm->hintBox(), nullptr);
    EXPECT_TRUE(textsOf(*tpm->hintBox()).contains(u"Restart the app elevated to measure the TPM accurately"_s));
    EXPECT_FALSE(textsOf(*tpm).join(u'|').contains(u"Access denied"_s)) << "the error text itself is not shown";
    EXPECT_EQ(tpm->chip()->label(), u"Undetermined"_s);

    const QStringList titles { u"Processor on the approved list"_s, u"TPM 2.0"_s, u"UEFI + Secure Boot capable"_s,
        u"4GB RAM or more"_s, u"System drive of 64GB or more"_s, u"WDDM 2.0+ graphics (DX12)"_s };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(page->checkCards()[i]->title(), titles[i]);
    }
    EXPECT_EQ(page->checkCards()[3]->valueText(), u"8.0 GB"_s);
    EXPECT_EQ(page->checkCards()[4]->valueText(), u"C: 256 GB"_s);
    EXPECT_EQ(page->checkCards()[5]->chip()->label(), u"Eligible"_s);
    EXPECT_EQ(textsOf(*page).last(),
        u"Reference: Microsoft’s official Windows 11 requirements — TPM 2.0 · UEFI/Secure Boot capable · approved processor · 4GB RAM · 64GB · WDDM 2.0+"_s);
}

TEST_F(Win11PageTest, AFailureShowsABannerWithoutRetryAndRescanRunsTheCheckAgain)
{
    reply(u"probes/win11_readiness"_s, "[]");
    Win11ReadinessPage* page = show<Win11ReadinessPage>();
    EXPECT_EQ(page->loadingView()->message(), u"Checking Windows 11 readiness…"_s);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->body() == ProgramsPageFrame::Body::failure; }, 20000));
    auto* banner = page->failureView()->findChild<MessageBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->retryButton(), nullptr);

    reply(u"probes/win11_readiness"_s, QByteArray::fromStdString(laptop().dump()));
    page->rescanButton()->click();
    EXPECT_EQ(page->body(), ProgramsPageFrame::Body::loading);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->body() == ProgramsPageFrame::Body::content; }, 20000));
    EXPECT_EQ(page->verdictCard()->title(), u"Eligible for Windows 11"_s);
    EXPECT_EQ(requestsOf("probes/win11_readiness.ps1").size(), 2u);
}

TEST_F(Win11PageTest, TheShippedMachinesWithAndWithoutAdministratorRights)
{
    const std::pair<const char*, QString> machines[] = {
        { "healthy-laptop", u"Not enough data for a verdict"_s },
        { "worn-laptop", u"Eligible for Windows 11"_s },
        { "desktop-no-battery", u"Eligible after a setup step"_s },
    };
    for (const auto& [machine, title] : machines) {
        SCOPED_TRACE(machine);
        qputenv("BRENVIK_SIM_MACHINE", machine);
        Win11ReadinessPage* page = show<Win11ReadinessPage>();
        ASSERT_TRUE(QTest::qWaitFor([page] { return page->body() == ProgramsPageFrame::Body::content; }, 20000));
        EXPECT_EQ(page->verdictCard()->title(), title);
        EXPECT_EQ(page->verdictCard()->note(), nullptr) << "no note for an undetermined verdict on Windows 11";
        delete page;
        m_container.disposeAll();
    }
}

} // namespace
} // namespace brenvik
