#include "base/app_router.h"
#include "system/native_library.h"
#include "ui_kit/ui/full_screen.h"
#include "ui_kit/ui/net_overlay_fake_test_support.h"

#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

namespace brenvik {
namespace {

// What the meter was told, and whether the window was full screen at that moment.
struct SuppressCall {
    std::int32_t suppressed;
    bool windowFullScreen;

    bool operator==(const SuppressCall&) const = default;
};

void PrintTo(const SuppressCall& call, std::ostream* out)
{
    *out << "{suppressed " << call.suppressed << ", window full screen " << call.windowFullScreen << "}";
}

std::vector<SuppressCall> g_calls;
const QWidget* g_window = nullptr;

void recordSuppressed(std::int32_t suppressed)
{
    g_calls.push_back({ suppressed, g_window != nullptr && g_window->isFullScreen() });
}

void failSuppressed(std::int32_t)
{
    throw std::runtime_error("the library failed");
}

// Counts the window's state changes, to tell a window left alone from one toggled off and on.
class StateChangeCounter : public QObject {
public:
    int count = 0;

    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::WindowStateChange ? 1 : 0;
        return false;
    }
};

QStringList locations(const AppRouter& router)
{
    QStringList list;
    for (const RouteEntry& entry : router.stack()) {
        list << entry.match.location;
    }
    return list;
}

// A main window that names its router, with one page in it.
class FullScreenTest : public ::testing::Test {
protected:
    FullScreenTest()
    {
        m_window.setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&m_router));
        g_window = &m_window;
        g_calls.clear();
    }
    ~FullScreenTest() override { g_window = nullptr; }

    AppRouter m_router;
    QWidget m_window;
    QWidget* m_page = new QWidget(&m_window);
};

TEST_F(FullScreenTest, EnteringHidesTheMeterBeforeTheWindowGoesFullScreen)
{
    const NativeFunctionTable library = testing::netOverlayLibrary(recordSuppressed);
    const NativeLibraryOverride loaded(&library);
    m_window.setWindowState(Qt::WindowMaximized);

    enterFullScreen(m_page);
    EXPECT_EQ(g_calls, (std::vector<SuppressCall> { { 1, false } }));
    EXPECT_TRUE(m_window.isFullScreen());
    EXPECT_FALSE(windowWasFullScreen(m_page));

    m_router.push(QStringLiteral("/details/bsod"));
    leaveFullScreen(m_page);
    EXPECT_FALSE(m_window.isFullScreen());
    EXPECT_TRUE(m_window.isMaximized()) << "the window comes back as it was";
    EXPECT_EQ(g_calls.size(), 1u) << "the meter stays hidden until the page lets it go";

    suppressNetOverlay(false);
    EXPECT_EQ(g_calls.back(), (SuppressCall { 0, false }));
}

TEST_F(FullScreenTest, AWindowAlreadyFullScreenIsLeftAsItIsAndNoted)
{
    const NativeFunctionTable library = testing::netOverlayLibrary(recordSuppressed);
    const NativeLibraryOverride loaded(&library);
    m_window.setWindowState(Qt::WindowFullScreen);
    StateChangeCounter stateChanges;
    m_window.installEventFilter(&stateChanges);

    enterFullScreen(m_page);
    EXPECT_EQ(g_calls, (std::vector<SuppressCall> { { 1, true } })) << "hidden in this case too";
    EXPECT_TRUE(m_window.isFullScreen());
    EXPECT_EQ(stateChanges.count, 0) << "not toggled";
    EXPECT_TRUE(windowWasFullScreen(m_page));
}

TEST_F(FullScreenTest, LeavingAPageThatNothingLiesBelowGoesToTheTests)
{
    m_router.go(QStringLiteral("/details/bsod"));
    ASSERT_FALSE(m_router.canPop());
    enterFullScreen(m_page);
    leaveFullScreen(m_page);
    EXPECT_EQ(locations(m_router), QStringList { QStringLiteral("/tests") });
    EXPECT_FALSE(m_window.isFullScreen());
}

TEST_F(FullScreenTest, LeavingPopsThePageWhenOneLiesBelow)
{
    m_router.go(QStringLiteral("/history"));
    m_router.push(QStringLiteral("/details/bsod"));
    enterFullScreen(m_page);
    leaveFullScreen(m_page);
    EXPECT_EQ(locations(m_router), QStringList { QStringLiteral("/history") });
}

TEST_F(FullScreenTest, WithoutTheLibraryOrWithAFailingOneFullScreenStillWorks)
{
    struct Case {
        const char* what;
        const NativeLibrary* library;
    };
    const NativeFunctionTable failing = testing::netOverlayLibrary(failSuppressed);
    NativeFunctionTable incomplete;
    incomplete.add("NetOverlaySetSuppressed", recordSuppressed);
    for (const Case& c :
        { Case { "no library", nullptr }, Case { "a failing library", &failing }, Case { "an export missing", &incomplete } }) {
        SCOPED_TRACE(c.what);
        const NativeLibraryOverride loaded(c.library);
        m_window.setWindowState(Qt::WindowNoState);
        m_router.go(QStringLiteral("/history"));
        m_router.push(QStringLiteral("/details/bsod"));

        EXPECT_NO_THROW(enterFullScreen(m_page));
        EXPECT_TRUE(m_window.isFullScreen());
        EXPECT_NO_THROW(leaveFullScreen(m_page));
        EXPECT_FALSE(m_window.isFullScreen());
        EXPECT_EQ(locations(m_router), QStringList { QStringLiteral("/history") });
        EXPECT_NO_THROW(suppressNetOverlay(false));
        EXPECT_TRUE(g_calls.empty()) << "nothing of a half-bound group is called";
    }
}

} // namespace
} // namespace brenvik
