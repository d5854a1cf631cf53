#pragma once

#include "base/app_container.h"
#include "base/app_localizations.h"
#include "base/app_router.h"
#include "data/database_test_support.h"
#include "data/history_holders.h"
#include "data/history_store.h"
#include "scan/scan_history.h"
#include "scan/scan_summary.h"
#include "testing/test_support.h"
#include "ui_kit/ui/screen_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace brenvik::testing {

// A window of the program in English around the history pages, on a
// database of its own, with the rows the tests record.
class HistoryScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = m_folder.path();
        m_container.overrideWith(
            appDatabaseHolder, [path](AppContainer&) { return std::make_unique<AppDatabase>(openAppDatabase(path)); });
        m_window.setProperty(kWindowLocaleProperty, QStringLiteral("en"));
        m_window.setProperty(kWindowRouterProperty, QVariant::fromValue<QObject*>(&m_router));
        m_window.resize(1280, 820);
    }

    template <typename Page, typename... Args> Page* show(Args&&... args)
    {
        auto* page = new Page(m_container, std::forward<Args>(args)..., &m_window);
        page->resize(m_window.size());
        m_window.show();
        page->show();
        return page;
    }

    AppDatabase& database() { return m_container.read(historyStoreHolder).database(); }

    void addDevice(const QString& id, const QString& manufacturer, const QString& model, const QDateTime& seenAt)
    {
        DevicesCompanion device = DevicesCompanion::insert(id, QStringLiteral("fingerprint of ") + id, seenAt, seenAt);
        device.manufacturer = manufacturer;
        device.model = model;
        await(insertDevice(database(), device));
    }

    // A session of the summary; `storedJson` replaces the summary's own text.
    void addSession(const QString& id, const QString& deviceId, const QDateTime& startedAt, const ScanSummary& summary,
        const QString& customer = {}, const std::optional<std::string>& storedJson = std::nullopt)
    {
        ScanSessionsCompanion row = sessionRow(id, deviceId, startedAt, summary);
        row.customerName = customer;
        if (storedJson) {
            row.summaryJson = *storedJson;
        }
        await(insertSession(database(), row));
    }

    // Shows the parts a rebuild added and deletes those it dropped.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The texts of the visible labels under `widget`, as given, once settled.
    static QStringList textsOf(const QWidget& widget)
    {
        settle();
        QStringList texts;
        for (const ScreenLabel* label : widget.findChildren<ScreenLabel*>()) {
            if (label->isVisibleTo(&widget)) {
                texts << label->screenText();
            }
        }
        return texts;
    }

    template <typename Condition> static void waitUntil(Condition condition)
    {
        ASSERT_TRUE(QTest::qWaitFor(condition, 10000));
    }

    DatabaseFolder m_folder;
    AppContainer m_container;
    AppRouter m_router;
    QWidget m_window;
};

} // namespace brenvik::testing
