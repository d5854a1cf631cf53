#include "base/window_container.h"

#include <QObject>
#include <QVariant>

namespace brenvik {

namespace {
constexpr const char* kContainerProperty = "brenvikContainer";
}

void attachContainer(QObject* window, AppContainer& container)
{
    window->setProperty(kContainerProperty, QVariant::fromValue(static_cast<void*>(&container)));
}

AppContainer* containerOf(const QObject* context)
{
    for (const QObject* node = context; node != nullptr; node = node->parent()) {
        const QVariant named = node->property(kContainerProperty);
        if (named.isValid()) {
            return static_cast<AppContainer*>(named.value<void*>());
        }
    }
    return nullptr;
}

} // namespace brenvik
