#pragma once

#include "base/app_container.h"
#include "programs/installed_program.h"

#include <QAbstractListModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace brenvik {

class AppLocalizations;
class InstalledProgramsNotifier;
class LoadingView;
class ProgramIconCache;
class ScreenLabel;
class UninstallPageNotifier;
class VisiblePrograms;

// What ends a program's row, the first that applies.
enum class ProgramTrailing { spinner, forceRemove, adminIcon, uninstall, blockedIcon };

// One row of the uninstall list as it is drawn.
struct ProgramRowView {
    InstalledProgram program;
    QString title;
    std::vector<std::pair<QString, QColor>> badges;
    QString subtitle;
    ProgramTrailing trailing = ProgramTrailing::uninstall;
    // The button's label, or the icon's tooltip.
    QString trailingText;
    bool enabled = true;
};

ProgramRowView programRowView(
    const InstalledProgram& program, const std::optional<QString>& busyProgramId, bool elevated, const AppLocalizations& l);
// Publisher — v1.2 — 1.5 MB — Installed 2023/05/09 — package name.
QString programSubtitle(const InstalledProgram& program, const AppLocalizations& l);
// "3 programs — estimated size 1.5 MB".
QString programsSummary(const std::vector<InstalledProgram>& visible, const AppLocalizations& l);

// The visible programs as rows; a model so that a list of hundreds scrolls
// without a widget per row.
class ProgramListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<ProgramRowView> rows);
    const std::vector<ProgramRowView>& rows() const { return m_rows; }
    const ProgramRowView* rowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ProgramRowView> m_rows;
};

// Draws a row as an outlined card and turns a click on its button into
// `triggered`.
class ProgramRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ProgramRowDelegate(const ProgramListModel& model, ProgramIconCache& icons, QListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

    // Where the row's trailing control lies within `rowRect`.
    QRect trailingRect(const QRect& rowRect, const ProgramRowView& row) const;
    void advanceSpinner();
    void forgetIcons(const QSet<QString>& ids);

signals:
    void triggered(int row);

private:
    QPixmap iconOf(const ProgramRowView& row) const;
    int textWidth(int rowWidth, const ProgramRowView& row) const;

    const ProgramListModel& m_model;
    ProgramIconCache& m_icons;
    QListView* m_view;
    mutable QHash<QString, QPixmap> m_pixmaps;
    int m_spinnerAngle = 0;
};

// "/details/uninstaller": the installed programs with search, order and
// scope chips, each row starting its uninstall or the forced removal of a
// stuck entry.
class UninstallAppsPage : public QWidget {
    Q_OBJECT
public:
    explicit UninstallAppsPage(AppContainer& container, QWidget* parent = nullptr);

    QToolButton* rescanButton() const { return m_rescan; }
    QToolButton* removedLogButton() const { return m_removedLog; }
    QWidget* busyBand() const { return m_band; }
    QString busyText() const;
    QWidget* rightsNotice() const { return m_notice; }
    QLineEdit* searchField() const { return m_search; }
    QAction* clearAction() const { return m_clear; }
    QComboBox* sortBox() const { return m_sort; }
    QPushButton* chip(AppFilter filter) const;
    QString summaryText() const;
    QCheckBox* restorePointBox() const { return m_restorePoint; }
    QListView* listView() const { return m_list; }
    const ProgramListModel& model() const { return m_model; }
    ProgramRowDelegate* delegate() const { return m_delegate; }
    // The visible text of the list area when it shows no rows.
    QString listMessage() const;
    // Where the trailing control of `row` lies in the list's viewport.
    QRect trailingRectOf(int row) const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildTexts();
    void refresh();
    void refreshList();
    void loadIcons();
    void trigger(int row);

    AppContainer& m_container;
    InstalledProgramsNotifier& m_programs;
    UninstallPageNotifier& m_page;
    ProgramIconCache& m_icons;
    VisiblePrograms& m_visible;
    const bool m_elevated;

    QToolButton* m_removedLog = nullptr;
    QToolButton* m_rescan = nullptr;
    QWidget* m_band = nullptr;
    ScreenLabel* m_bandLabel = nullptr;
    QWidget* m_notice = nullptr;
    QVBoxLayout* m_noticeSlot = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    QComboBox* m_sort = nullptr;
    std::vector<std::pair<AppFilter, QPushButton*>> m_chips;
    ScreenLabel* m_summary = nullptr;
    QCheckBox* m_restorePoint = nullptr;
    QStackedLayout* m_area = nullptr;
    LoadingView* m_loading = nullptr;
    QWidget* m_failure = nullptr;
    ScreenLabel* m_empty = nullptr;
    QListView* m_list = nullptr;
    ProgramListModel m_model;
    ProgramRowDelegate* m_delegate = nullptr;
    QTimer* m_spin = nullptr;
    bool m_iconsAsked = false;
};

} // namespace brenvik
