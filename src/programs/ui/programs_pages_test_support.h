#pragma once

#include "base/app_container.h"
#include "base/app_localizations.h"
#include "system/system_query_service.h"
#include "system/system_test_support.h"
#include "ui_kit/ui/screen_text.h"

#include <QTest>
#include <QWidget>

namespace brenvik::testing {

// The Windows health pages on the simulated host: a window in English and a
// state container whose script runner finds the built scripts; each test
// writes its machine's replies (or names a shipped profile).
class ProgramsPageTest : public SimulatedHostTest {
protected:
    void SetUp() override
    {
        SimulatedHostTest::SetUp();
        applyLocale(QStringLiteral("en"));
        m_container.overrideWith(systemQueryServiceHolder, [](AppContainer& container) {
            return std::make_unique<SystemQueryService>(container.read(powerShellDaemonHolder), binDir());
        });
        m_window.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
        m_window.resize(1280, 820);
    }

    void TearDown() override
    {
        m_container.disposeAll();
        SimulatedHostTest::TearDown();
    }

    void reply(const QString& script, const QByteArray& json) const
    {
        writeProfileFile(QStringLiteral("scripts/") + script + QStringLiteral(".json"), json);
    }

    void elevated(bool on) const
    {
        writeProfileFile(QStringLiteral("windows.json"), on ? R"({"elevated": true})" : R"({"elevated": false})");
    }

    template <typename Page>
    Page* show()
    {
        auto* page = new Page(m_container, &m_window);
        page->resize(m_window.size());
        m_window.show();
        page->show();
        return page;
    }

    // The requests for one script ("probes/startup_snapshot.ps1") so far.
    std::vector<Json> requestsOf(const std::string& script) const
    {
        std::vector<Json> found;
        for (const Json& request : recordedRequests("script")) {
            if (request["script"] == "assets/scripts/" + script) {
                found.push_back(request);
            }
        }
        return found;
    }

    // Every visible text of the widget, in reading order of creation.
    static QStringList textsOf(const QWidget& widget)
    {
        QStringList texts;
        for (const ScreenLabel* label : widget.findChildren<ScreenLabel*>()) {
            if (label->isVisibleTo(&widget)) {
                texts << label->screenText();
            }
        }
        return texts;
    }

    AppContainer m_container;
    QWidget m_window;
};

} // namespace brenvik::testing
