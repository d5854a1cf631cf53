#include "history/shop_letterhead.h"

#include "data/shop_profile.h"

namespace brenvik {

ShopLetterhead ShopLetterhead::fromProfile(const ShopProfile& profile)
{
    return { profile.shopName, profile.phone, profile.address, profile.reportFooter };
}

QCoro::Task<void> waitForShopProfile(ShopProfileNotifier& holder)
{
    co_await holder.ensureLoaded();
}

} // namespace brenvik
