#pragma once

#include "base/app_container.h"
#include "base/holder.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace brenvik {

// The repair shop's own details, printed in the documents' letterhead and footer.
struct ShopProfile {
    QString shopName;
    QString phone;
    QString address;
    QString reportFooter;
    // False until the stored values have been read or new ones saved.
    bool loaded = false;

    bool operator==(const ShopProfile&) const = default;
};

// Holds the shop profile for the whole run. Loading starts at creation; every
// load or save replaces the profile and says changed().
class ShopProfileNotifier : public Holder {
    Q_OBJECT
public:
    explicit ShopProfileNotifier(AppContainer& container);

    const ShopProfile& state() const { return m_state; }

    // Reads the four settings; never fails: on a failure the profile stays as it was.
    QCoro::Task<void> load();

    // Stores the four texts exactly as given, in one transaction, then makes
    // them the profile. A failure reaches the caller and changes nothing,
    // neither in the database nor in memory.
    QCoro::Task<void> save(QString shopName, QString phone, QString address, QString reportFooter);

    // Completes once the profile is loaded, or once the load started at
    // creation has ended, whether or not it succeeded.
    QCoro::Task<void> ensureLoaded();

private:
    AppContainer& m_container;
    ShopProfile m_state;
    QCoro::Task<void> m_initialLoad;
};

inline const HolderDef<ShopProfileNotifier> shopProfileHolder { "shopProfileHolder",
    [](AppContainer& c) { return std::make_unique<ShopProfileNotifier>(c); } };

} // namespace brenvik
