#include "rescue/ui/rescue_inventory_card.h"
#include "system/probe_errors.h"
#include "testing/test_support.h"
#include "ui_kit/ui/message_banner.h"

#include <QCoro/QCoroTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A card in an English window over an inventory the test hands out, one
// answer per read.
class RescueInventoryCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        applyLocale(u"en"_s);
        window.setProperty(kWindowLocaleProperty, u"en"_s);
        container.overrideWith(rescueInventoryHolder, [this](AppContainer&) {
            return std::make_unique<RescueInventoryNotifier>([this]() -> QCoro::Task<RescueInventory> {
                ++reads;
                co_await QCoro::sleepFor(5ms);
                if (failWith) {
                    throw PowerShellException(failWith->toStdString());
                }
                co_return next;
            });
        });
    }

    void TearDown() override { applyLocale(u"ar"_s); }

    RescueInventoryCard* show()
    {
        auto* card = new RescueInventoryCard(container, &window);
        window.resize(900, 600);
        window.show();
        return card;
    }

    bool settled()
    {
        return QTest::qWaitFor([this] { return !container.read(rescueInventoryHolder).state().isLoading(); }, 5000);
    }

    QWidget window;
    AppContainer container;
    RescueInventory next;
    std::optional<QString> failWith;
    int reads = 0;
};

TEST_F(RescueInventoryCardTest, ShowsTheTilesWithoutTheKeyAndRescansOnRequest)
{
    next.windowsKey = u"VK7JG-NPHTM-C97JM-9MPGT-3V66T"_s;
    next.windowsKeySource = u"registry"_s;
    next.wifiNames = { u"Home"_s };
    RescueInventoryCard* card = show();
    EXPECT_TRUE(card->texts().filter(u"Found"_s).isEmpty()) << "loading";
    ASSERT_TRUE(settled());
    const QStringList texts = card->texts();
    for (const QString& expected :
        { u"Wi-Fi networks"_s, u"Found ✓"_s, u"Extracted from the registry"_s, u"Browser bookmarks"_s }) {
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " in " << texts.join(u" | "_s).toStdString();
    }
    EXPECT_TRUE(texts.filter(u"3V66T"_s).isEmpty());
    EXPECT_FALSE(texts.contains(u"Nothing on this machine is worth saving."_s));
    EXPECT_EQ(reads, 1);

    next = RescueInventory {};
    next.appsCount = 40;
    QTest::mouseClick(card->rescanButton(), Qt::LeftButton);
    EXPECT_EQ(reads, 2);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(card->texts().contains(u"Nothing on this machine is worth saving."_s));
    EXPECT_TRUE(card->texts().contains(u"Not found"_s));
}

TEST_F(RescueInventoryCardTest, AFailedReadShowsTheFailureAndReScanTriesAgain)
{
    failWith = u"rescue_inventory.ps1: Access is denied."_s;
    RescueInventoryCard* card = show();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(card->texts().filter(u"Wi-Fi"_s).isEmpty());
    EXPECT_NE(card->findChild<MessageBanner*>(), nullptr);
    EXPECT_TRUE(card->rescanButton()->isEnabled());

    failWith.reset();
    next.officeProducts = { u"Visio"_s };
    QTest::mouseClick(card->rescanButton(), Qt::LeftButton);
    ASSERT_TRUE(settled());
    EXPECT_EQ(card->findChild<MessageBanner*>(), nullptr);
    EXPECT_TRUE(card->texts().contains(u"Visio"_s));
}

} // namespace
} // namespace brenvik
