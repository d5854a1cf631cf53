#pragma once

#include "base/app_container.h"
#include "base/holder.h"
#include "ui_kit/help_topic.h"
#include "ui_kit/ui/screen_text.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

class QStackedLayout;

namespace brenvik {

class AppBar;
class LoadingView;
class NoScanYetView;
class PageColumn;

// The frame of the device pages: the top bar with Back, the title and the help
// button, over a body that is a loading view, the "no scan yet" view or the
// page's parts. It never shows a failure: the dashboard does.
class DetailsScaffoldFrame : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, noScan, content };

    DetailsScaffoldFrame(TextOf title, HelpTopic topic, QWidget* parent = nullptr);

    Body body() const { return m_body; }
    AppBar* appBar() const { return m_appBar; }
    LoadingView* loadingView() const { return m_loading; }
    NoScanYetView* noScanView() const { return m_noScan; }
    PageColumn* contentColumn() const { return m_content; }

protected:
    // Chooses and fills the body from the watched state; called on every
    // change of the state and of the language.
    virtual void rebuild() = 0;
    void changeEvent(QEvent* event) override;

    void showLoading();
    void showNoScan();
    void showContent(const QList<QWidget*>& parts);

    // What "Scan now" does.
    std::function<void()> m_scan;

private:
    TextOf m_title;
    Body m_body = Body::loading;
    AppBar* m_appBar;
    QStackedLayout* m_stack;
    LoadingView* m_loading;
    NoScanYetView* m_noScan;
    PageColumn* m_content;
};

// The scaffold over a scan holder: an asynchronous holder whose value is the
// held snapshot or none, and which can be asked to scan (ensureScanned).
template <typename ScanHolder>
class DetailsScaffold : public DetailsScaffoldFrame {
public:
    using Snapshot = typename std::remove_cvref_t<decltype(std::declval<const ScanHolder&>().state().value())>::value_type;
    using BodyBuilder = std::function<QList<QWidget*>(QWidget* context, AppContainer& container, const Snapshot& snapshot)>;

    DetailsScaffold(AppContainer& container, const HolderDef<ScanHolder>& scanHolder, TextOf title, HelpTopic topic,
                    BodyBuilder bodyBuilder, QWidget* parent = nullptr)
        : DetailsScaffoldFrame(std::move(title), topic, parent)
        , m_container(container)
        , m_holder(container.read(scanHolder))
        , m_bodyBuilder(std::move(bodyBuilder))
    {
        m_scan = [holder = &m_holder] { holder->ensureScanned(); };
        QObject::connect(&m_holder, &Holder::changed, this, [this] { rebuild(); });
        rebuild();
    }

protected:
    void rebuild() override
    {
        const auto& state = m_holder.state();
        if (state.isLoading()) {
            showLoading();
        } else if (const auto* held = state.valueOrNull(); held != nullptr && held->has_value()) {
            showContent(m_bodyBuilder(this, m_container, **held));
        } else {
            showNoScan();
        }
    }

private:
    AppContainer& m_container;
    ScanHolder& m_holder;
    BodyBuilder m_bodyBuilder;
};

} // namespace brenvik
