#include "data/shop_profile.h"

#include "data/app_database.h"
#include "data/settings_store.h"

#include <QPointer>

namespace brenvik {

ShopProfileNotifier::ShopProfileNotifier(AppContainer& container)
    : m_container(container)
{
    m_initialLoad = load();
}

QCoro::Task<void> ShopProfileNotifier::load()
{
    QPointer<ShopProfileNotifier> self(this);
    try {
        AppDatabase& database = m_container.read(appDatabaseHolder);
        const std::optional<QString> shopName = co_await readSetting(database, kShopNameKey);
        if (!self) {
            co_return;
        }
        const std::optional<QString> phone = co_await readSetting(database, kShopPhoneKey);
        if (!self) {
            co_return;
        }
        const std::optional<QString> address = co_await readSetting(database, kShopAddressKey);
        if (!self) {
            co_return;
        }
        const std::optional<QString> reportFooter = co_await readSetting(database, kReportFooterKey);
        if (!self) {
            co_return;
        }
        m_state = ShopProfile { shopName.value_or(QString()), phone.value_or(QString()), address.value_or(QString()),
            reportFooter.value_or(QString()), true };
        emit changed();
    } catch (const std::exception&) {
        // The documents then print without shop details; the profile stays as it was.
    }
}

QCoro::Task<void> ShopProfileNotifier::save(QString shopName, QString phone, QString address, QString reportFooter)
{
    QPointer<ShopProfileNotifier> self(this);
    AppDatabase& database = m_container.read(appDatabaseHolder);
    co_await database.transaction([&]() -> QCoro::Task<void> {
        co_await upsertSetting(database, kShopNameKey, shopName);
        co_await upsertSetting(database, kShopPhoneKey, phone);
        co_await upsertSetting(database, kShopAddressKey, address);
        co_await upsertSetting(database, kReportFooterKey, reportFooter);
    });
    if (!self) {
        co_return;
    }
    m_state = ShopProfile { std::move(shopName), std::move(phone), std::move(address), std::move(reportFooter), true };
    emit changed();
}

QCoro::Task<void> ShopProfileNotifier::ensureLoaded()
{
    if (m_state.loaded) {
        co_return;
    }
    co_await m_initialLoad;
}

} // namespace brenvik
