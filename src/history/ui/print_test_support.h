#pragma once

#include "base/app_container.h"
#include "base/window_container.h"
#include "data/app_database.h"
#include "data/database_test_support.h"
#include "data/settings_store.h"
#include "data/shop_profile.h"
#include "history/ui/print_or_share.h"
#include "history/ui/report_language_dialog.h"
#include "testing/test_support.h"

#include <QCoro/QCoroTask>
#include <QPrinter>
#include <QString>
#include <QWidget>

namespace brenvik::testing {

// What the print step was asked to do, and what it answers.
struct FakePrintStep {
    bool accept = true;
    // When set, the technician picked "print to a PDF file" with this name.
    QString pdfFile;
    int calls = 0;

    PrintDialogStep step()
    {
        return [this](QPrinter& printer, QWidget*) -> QCoro::Task<bool> {
            ++calls;
            if (!pdfFile.isEmpty()) {
                printer.setOutputFileName(pdfFile);
            }
            co_return accept;
        };
    }
};

// The program's window around a page, with the state the documents read.
class PrintScreen {
public:
    PrintScreen()
    {
        m_container.overrideWith(appDatabaseHolder,
            [this](AppContainer&) { return std::make_unique<AppDatabase>(openAppDatabase(m_database.path())); });
        attachContainer(&m_window, m_container);
        page = new QWidget(&m_window);
    }

    void storeShop(const QString& name, const QString& phone)
    {
        auto database = m_database.open();
        await(upsertSetting(*database, kShopNameKey, name));
        await(upsertSetting(*database, kShopPhoneKey, phone));
        await(database->close());
    }

    AppContainer& container() { return m_container; }
    QWidget& window() { return m_window; }
    ReportLanguageDialog* languageDialog() const { return m_window.findChild<ReportLanguageDialog*>(); }

    QWidget* page = nullptr;

private:
    DatabaseFolder m_database;
    QWidget m_window;
    AppContainer m_container;
};

} // namespace brenvik::testing
