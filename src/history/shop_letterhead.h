#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace brenvik {

struct ShopProfile;
class ShopProfileNotifier;

// The shop's details as one document prints them, copied at print time.
struct ShopLetterhead {
    QString shopName;
    QString phone;
    QString address;
    QString footerText;

    static ShopLetterhead fromProfile(const ShopProfile& profile);

    bool operator==(const ShopLetterhead&) const = default;
};

// Returns once the profile's first load has ended; a failed load leaves it empty.
QCoro::Task<void> waitForShopProfile(ShopProfileNotifier& holder);

} // namespace brenvik
