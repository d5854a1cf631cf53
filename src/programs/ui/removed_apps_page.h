#pragma once

#include "base/app_container.h"
#include "data/removed_app_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

class QPushButton;
class QStackedLayout;

namespace brenvik {

class AppLocalizations;
class LoadingView;
class PageColumn;
class QuestionDialog;
class ScreenLabel;
class StatusChip;

// The badge of a record's stored scan: its leftover count in amber, or a
// green "No leftovers" for none (an empty or unreadable scan included).
QString removedAppBadgeText(const RemovedApp& app, const AppLocalizations& l);
bool removedAppHasLeftovers(const RemovedApp& app);

// One record of the log: name and badge, publisher and removal time, the
// install location, and its two buttons.
class RemovedAppRow : public QWidget {
    Q_OBJECT
public:
    RemovedAppRow(const RemovedApp& app, bool busy, QWidget* parent = nullptr);

    StatusChip* badge() const { return m_badge; }
    QString detailLine() const { return m_detail; }
    QPushButton* rescanButton() const { return m_rescan; }
    QPushButton* removeButton() const { return m_remove; }

signals:
    void rescanRequested();
    void removeRequested();

private:
    StatusChip* m_badge = nullptr;
    QString m_detail;
    QPushButton* m_rescan = nullptr;
    QPushButton* m_remove = nullptr;
};

// Asks before a record leaves the log; nothing on the disk is touched.
QuestionDialog* removeFromLogDialog(const RemovedApp& app, QWidget* parent);

// "/details/removed-apps": the programs removed through the uninstaller,
// newest first, each with its leftover rescan.
class RemovedAppsPage : public QWidget {
    Q_OBJECT
public:
    explicit RemovedAppsPage(AppContainer& container, QWidget* parent = nullptr);

    const QList<RemovedAppRow*>& rows() const { return m_rows; }
    const QSet<QString>& busyIds() const { return m_busy; }
    // The text the body shows when it shows no rows.
    QString bodyText() const;

    void rescan(const RemovedApp& app);
    void askToRemove(const RemovedApp& app);

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> runRescan(RemovedApp app);
    void rebuild();

    AppContainer& m_container;
    QSet<QString> m_busy;
    QList<RemovedAppRow*> m_rows;
    QStackedLayout* m_stack = nullptr;
    LoadingView* m_loading = nullptr;
    QWidget* m_failure = nullptr;
    QWidget* m_empty = nullptr;
    ScreenLabel* m_emptyTitle = nullptr;
    ScreenLabel* m_emptyHint = nullptr;
    PageColumn* m_list = nullptr;
};

} // namespace brenvik
