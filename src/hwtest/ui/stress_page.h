#pragma once

#include "base/app_container.h"
#include "data/history_holders.h"
#include "hwtest/stress_holders.h"
#include "hwtest/ui/stress_page_frame.h"

#include <QPointer>

#include <utility>

namespace brenvik {

// A stress page over its holder: it watches the notifier while it is shown
// (so the run ends when it goes), starts, stops and cancels it, and shows
// `LiveCard` while the run lasts.
template <typename Notifier, typename LiveCard>
class StressPage : public StressPageFrame {
public:
    Notifier& notifier() const { return *m_notifier; }

protected:
    StressPage(AppContainer& container, const HolderDef<WatchedNotifier<Notifier>>& holder, TextOf title, HelpTopic topic,
        QWidget* parent)
        : StressPageFrame(container, std::move(title), topic, parent)
    {
        WatchedNotifier<Notifier>& watched = container.read(holder);
        m_watch = watched.watch();
        m_notifier = watched.current();
    }

    // Leaving cancels a run in progress, without a verdict.
    ~StressPage() override { m_notifier->cancel(); }

    LiveCard* liveCard() const { return m_live; }

    void startRun(std::chrono::microseconds duration) override { m_notifier->start(duration); }

    Phase phase() const override
    {
        const auto& state = m_notifier->state();
        if (state.running) {
            return Phase::live;
        }
        return state.result ? Phase::result : Phase::setup;
    }

    QWidget* makeLiveCard() override
    {
        m_live = new LiveCard(localizationOf(this), [this] { m_notifier->stop(); });
        return m_live;
    }

    void showLiveState() override
    {
        if (m_live) {
            m_live->showState(m_notifier->state(), localizationOf(this));
        }
    }

private:
    HolderWatch m_watch;
    Notifier* m_notifier = nullptr;
    QPointer<LiveCard> m_live;
};

} // namespace brenvik
