#include "hwtest/ui/hwtest_ui_test_support.h"

#include "base/app_localizations.h"
#include "hwtest/brightness_service.h"
#include "hwtest/ui/hwtest_pages.h"
#include "hwtest/ui/interactive_test_frame.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/value_tile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace brenvik::testing {

QPushButton* visibleButton(const QWidget& window, const QString& text)
{
    for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
        if (candidate->isVisibleTo(&window) && candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

std::pair<QString, QString> visibleTile(const QWidget& window, const QString& label)
{
    for (const ValueTile* candidate : window.findChildren<ValueTile*>()) {
        if (!candidate->isVisibleTo(&window)) {
            continue;
        }
        QStringList parts;
        for (const ScreenLabel* text : candidate->findChildren<ScreenLabel*>()) {
            parts << text->screenText();
        }
        if (!parts.isEmpty() && parts.front() == label) {
            return { candidate->shownValue(), parts.size() > 2 ? parts.back() : QString() };
        }
    }
    return {};
}

TestScreen::TestScreen(Brightness brightness)
{
    // Pages take their texts from the process-wide language until they are shown.
    applyLocale(QStringLiteral("en"));
    if (brightness == Brightness::fake) {
        container.overrideInstance(brightnessServiceHolder, std::make_unique<BrightnessService>(shell.runner()));
    }
    window.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
    window.setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&router));
    new QVBoxLayout(&window);
    window.layout()->setContentsMargins(0, 0, 0, 0);
    window.resize(1280, 820);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

TestScreen::~TestScreen()
{
    // Pages go before the container they read.
    for (QWidget* page : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete page;
    }
}

QWidget* TestScreen::push(const QString& location)
{
    router.push(location);
    return showTop();
}

QWidget* TestScreen::showTop()
{
    PageRegistry registry;
    registerHwtestPages(registry);
    // The network test's body belongs to the network tools, above this
    // folder; the frame around it is this folder's and is tested here.
    registry.add(interactiveTestRoute(InteractiveTestId::network), [](const PageContext& context) {
        return new InteractiveTestFrame(context.container, InteractiveTestId::network, new QWidget);
    });
    const RouteMatch match = router.top().match;
    QWidget* page = (*registry.find(match.route->pattern))(PageContext { container, match });
    const std::uint64_t key = router.top().key;
    QObject::connect(&router, &AppRouter::changed, page, [this, page, key] {
        const auto& stack = router.stack();
        if (std::none_of(stack.begin(), stack.end(), [key](const RouteEntry& entry) { return entry.key == key; })) {
            page->hide();
            page->deleteLater();
        }
    });
    show(page);
    return page;
}

void TestScreen::show(QWidget* page)
{
    for (QWidget* other : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        other->hide();
    }
    window.layout()->addWidget(page);
    page->show();
}

QPointer<InteractiveTestFrame> TestScreen::openTest(InteractiveTestId id, bool overHub)
{
    if (overHub) {
        router.go(QStringLiteral("/tests"));
        return qobject_cast<InteractiveTestFrame*>(push(interactiveTestRoute(id)));
    }
    router.go(interactiveTestRoute(id));
    return qobject_cast<InteractiveTestFrame*>(showTop());
}

QStringList TestScreen::locations() const
{
    QStringList list;
    for (const RouteEntry& entry : router.stack()) {
        list << entry.match.location;
    }
    return list;
}

bool TestScreen::sendKey(QKeyEvent& event)
{
    QWidget* focused = QApplication::focusWidget();
    EXPECT_NE(focused, nullptr) << "nothing has the keyboard focus";
    return focused != nullptr && QApplication::sendEvent(focused, &event) && event.isAccepted();
}

bool TestScreen::waitUntilGone(const QPointer<InteractiveTestFrame>& frame)
{
    return QTest::qWaitFor([&frame] { return frame.isNull(); });
}

} // namespace brenvik::testing
