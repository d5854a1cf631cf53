#include "hwtest/ui/ports_test_view.h"

#include "hwtest/ui/hwtest_ui_test_support.h"
#include "ui_kit/ui/message_banner.h"
#include "ui_kit/ui/screen_text.h"

#include <QCoro/QCoroTimer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <variant>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

Json device(const char* id, const char* name, const char* cls)
{
    return Json { { "InstanceId", id }, { "FriendlyName", name }, { "Class", cls }, { "Status", "OK" } };
}

Json withDevices(Json list, std::initializer_list<Json> more)
{
    for (const Json& d : more) {
        list.push_back(d);
    }
    return list;
}

const Json kBaseline = Json::array({ device("USB\\ROOT_HUB30\\1", "USB Root Hub (USB 3.0)", "USB"),
                                     device("ACPI\\PNP0303\\1", "Standard PS/2 Keyboard", "Keyboard") });
const Json kFlash = device("USB\\VID_0781&PID_5581\\4C53", "USB Mass Storage Device", "USB");
const Json kFlashDisk = device("USBSTOR\\DISK&VEN_SANDISK\\4C53&0", "SanDisk Ultra USB Device", "DiskDrive");

// Polls answered one at a time, when the test lets the next one through. The
// poll in flight holds the shared state, so it may outlive the test.
class GatedPolls {
public:
    using Reply = std::variant<Json, std::exception_ptr>;
    struct State {
        std::vector<Reply> replies;
        int allowed = 0;
        int served = 0;
        bool closed = false;
    };

    ~GatedPolls() { m_state->closed = true; }

    PnpDevicesNotifier::Poll poll()
    {
        return [state = m_state] { return next(state); };
    }

    static QCoro::Task<Json> next(std::shared_ptr<State> state)
    {
        while (state->allowed <= state->served && !state->closed) {
            co_await QCoro::sleepFor(1ms);
        }
        if (state->closed) {
            co_return Json::array();
        }
        Reply r = state->replies.at(state->served++);
        if (auto* e = std::get_if<std::exception_ptr>(&r)) {
            std::rethrow_exception(*e);
        }
        co_return std::get<Json>(r);
    }

    void allow() { ++m_state->allowed; }
    int served() const { return m_state->served; }
    std::vector<Reply>& replies() { return m_state->replies; }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class PortsTestViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.container.overrideWith(pnpDevicesHolder, [this](AppContainer&) {
            return std::make_unique<WatchedNotifier<PnpDevicesNotifier>>(
                [this] { return std::make_unique<PnpDevicesNotifier>(polls.poll(), 1ms); });
        });
    }

    PortsTestView* open()
    {
        frame = screen.openTest(InteractiveTestId::ports);
        return frame ? qobject_cast<PortsTestView*>(frame->body()) : nullptr;
    }

    // Lets the next reply through and waits until the view has it.
    void step()
    {
        const int before = polls.served();
        polls.allow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return polls.served() > before; }, 5000));
        QTest::qWait(5);
    }

    QStringList rows(PortsTestView* view) const
    {
        QStringList texts;
        for (const PnpChangeRow* row : view->changeRows()) {
            texts << (row->added() ? u"+ "_s : u"- "_s) + row->nameText() + u" · "_s + row->classText();
        }
        return texts;
    }

    GatedPolls polls;
    testing::TestScreen screen;
    QPointer<InteractiveTestFrame> frame;
};

TEST_F(PortsTestViewTest, EmptyFirstReplyKeepsBuildingTheBaseline)
{
    polls.replies() = { Json::array(), kBaseline };
    PortsTestView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->statusLabel(), nullptr); // still watching
    step();
    EXPECT_EQ(view->statusLabel()->screenText(), u"Current devices: 0 · Building the baseline..."_s);
    EXPECT_FALSE(view->baseline());
    step();
    EXPECT_EQ(view->statusLabel()->screenText(), u"Current devices: 2 · Baseline saved"_s);
    EXPECT_TRUE(rows(view).isEmpty());
}

TEST_F(PortsTestViewTest, PluggedDriveIsListedWithRepairAndLeavesWhenUnplugged)
{
    polls.replies() = { kBaseline, withDevices(kBaseline, { kFlash, kFlashDisk }), kBaseline };
    PortsTestView* view = open();
    ASSERT_NE(view, nullptr);
    step();
    step();
    EXPECT_EQ(view->newStorageNames(), (QStringList { u"USB Mass Storage Device"_s, u"SanDisk Ultra USB Device"_s }));
    ASSERT_NE(view->repairButton(), nullptr);
    EXPECT_EQ(rows(view), (QStringList { u"+ USB Mass Storage Device · USB"_s, u"+ SanDisk Ultra USB Device · DiskDrive"_s }));
    view->repairButton()->click();
    EXPECT_EQ(screen.locations().last(), u"/details/usb-repair"_s);
    screen.router.pop();
    step();
    EXPECT_TRUE(view->newStorageNames().isEmpty());
    EXPECT_EQ(view->repairButton(), nullptr);
    EXPECT_TRUE(rows(view).isEmpty());
}

TEST_F(PortsTestViewTest, KeyboardOnlyInTheChangeListAndRemovedDevicesShown)
{
    Json unnamed = device("HID\\VID_046D\\7", "", "");
    polls.replies() = { kBaseline, Json::array({ kBaseline[0], unnamed }) };
    PortsTestView* view = open();
    step();
    step();
    EXPECT_TRUE(view->newStorageNames().isEmpty());
    EXPECT_EQ(view->repairButton(), nullptr);
    EXPECT_EQ(rows(view), (QStringList { u"+ HID\\VID_046D\\7 · ?"_s, u"- Standard PS/2 Keyboard · Keyboard"_s }));
}

TEST_F(PortsTestViewTest, NineNewDrivesListEightAndAllNineChanges)
{
    Json nine = kBaseline;
    std::vector<std::string> ids;
    for (int i = 1; i <= 9; ++i) {
        ids.push_back("USBSTOR\\DISK\\" + std::to_string(i));
    }
    for (int i = 0; i < 9; ++i) {
        nine.push_back(device(ids[i].c_str(), ("Drive " + std::to_string(i + 1)).c_str(), "DiskDrive"));
    }
    polls.replies() = { kBaseline, nine };
    PortsTestView* view = open();
    step();
    step();
    EXPECT_EQ(view->newStorageNames().size(), 8);
    EXPECT_EQ(view->newStorageNames().last(), u"Drive 8"_s);
    EXPECT_EQ(view->changeRows().size(), 9);
}

TEST_F(PortsTestViewTest, RepeatedPollsLeaveTheListAloneAndAChangeKeepsItsScrollOffset)
{
    Json many = kBaseline;
    for (int i = 1; i <= 40; ++i) {
        many.push_back(device(("HID\\KBD\\" + std::to_string(i)).c_str(), ("Keyboard " + std::to_string(i)).c_str(), "Keyboard"));
    }
    Json more = many;
    more.push_back(kFlashDisk);
    polls.replies() = { kBaseline, many, many, more };
    PortsTestView* view = open();
    step();
    step();
    ASSERT_NE(view->changeList(), nullptr);
    QScrollBar* bar = view->changeList()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 200; }, 5000)) << "the list must be long enough to scroll";
    bar->setValue(200);
    QWidget* content = view->content();

    step();
    EXPECT_EQ(view->content(), content) << "the same devices again redraw nothing";
    EXPECT_EQ(bar->value(), 200);

    step();
    ASSERT_NE(view->content(), content);
    EXPECT_EQ(view->changeRows().size(), 41);
    QScrollBar* redrawn = view->changeList()->verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return redrawn->value() == 200; }, 5000))
        << "a new device keeps the list where it was scrolled to, not " << redrawn->value();
}

TEST_F(PortsTestViewTest, TwoFailedPollsAreInvisibleTheThirdShowsTheBannerAndRetryKeepsTheBaseline)
{
    const auto failure = std::make_exception_ptr(std::runtime_error("PowerShell did not answer"));
    polls.replies() = { kBaseline, withDevices(kBaseline, { kFlash }), failure, failure, failure,
                      withDevices(kBaseline, { kFlash }) };
    PortsTestView* view = open();
    step();
    step();
    step();
    step();
    EXPECT_EQ(view->findChildren<MessageBanner*>().size(), 0);
    EXPECT_EQ(rows(view), (QStringList { u"+ USB Mass Storage Device · USB"_s }));
    step();
    const QList<MessageBanner*> banners = view->findChildren<MessageBanner*>();
    ASSERT_EQ(banners.size(), 1);
    ASSERT_NE(banners[0]->retryButton(), nullptr);
    banners[0]->retryButton()->click();
    step();
    // The baseline of the first stream still holds: the drive is new against it.
    EXPECT_EQ(rows(view), (QStringList { u"+ USB Mass Storage Device · USB"_s }));
    EXPECT_EQ(view->statusLabel()->screenText(), u"Current devices: 3 · Baseline saved"_s);
}

} // namespace
} // namespace brenvik
