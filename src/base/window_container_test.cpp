#include "base/app_container.h"
#include "base/window_container.h"

#include <QObject>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(WindowContainer, FoundFromAnyObjectInsideTheWindow)
{
    AppContainer container;
    QObject window;
    auto* page = new QObject(&window);
    auto* part = new QObject(page);
    EXPECT_EQ(containerOf(part), nullptr);
    attachContainer(&window, container);
    EXPECT_EQ(containerOf(part), &container);
    EXPECT_EQ(containerOf(&window), &container);
    QObject elsewhere;
    EXPECT_EQ(containerOf(&elsewhere), nullptr);
    EXPECT_EQ(containerOf(nullptr), nullptr);
}

} // namespace
} // namespace brenvik
