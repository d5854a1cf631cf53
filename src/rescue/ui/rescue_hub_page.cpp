#include "rescue/ui/rescue_hub_page.h"

#include "base/app_localizations.h"
#include "rescue/display_inf.h"
#include "rescue/rescue_backup_notifier.h"
#include "rescue/restore_holders.h"
#include "rescue/ui/rescue_backup_cards.h"
#include "rescue/ui/rescue_restore_page.h"
#include "system/file_layer.h"
#include "ui_kit/help_topic.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/page_column.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brenvik {

RescueHubPage::RescueHubPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_mode(container.read(rescueUiModeHolder))
{
    const AppLocalizations& l = localizationOf(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new AppBar(&AppLocalizations::railRescueKit, this);
    bar->addBackButton();
    m_newBackup = new QPushButton(l.rescueStartNewBackup());
    m_newBackup->setObjectName(QStringLiteral("newBackup"));
    m_newBackup->setCursor(Qt::PointingHandCursor);
    setButtonIcon(m_newBackup, Icon::restartAlt, ThemeColor::primary);
    connect(m_newBackup, &QPushButton::clicked, this, [this] { m_container.read(rescueBackupHolder).reset(); });
    bar->addAction(m_newBackup);
    bar->addAction(new ScreenHelpButton(HelpTopic::rescue));
    column->addWidget(bar);

    m_body = new PageColumn(this, 1000, 20);
    m_body->column()->setSpacing(16);
    auto* switchRow = new QWidget;
    auto* row = new QHBoxLayout(switchRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(switchRow);
    group->setExclusive(true);
    m_backupSegment = new QPushButton(l.rescueModeBackup());
    m_restoreSegment = new QPushButton(l.rescueModeRestore());
    for (auto [button, mode] : { std::pair { m_backupSegment, RescueUiMode::backup }, std::pair { m_restoreSegment, RescueUiMode::restore } }) {
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("buttonStyle", QStringLiteral("segment"));
        group->addButton(button);
        row->addWidget(button, 1);
        // Toggled, not clicked: an assistive tool's toggle action checks the
        // segment without a click.
        connect(button, &QPushButton::toggled, this, [this, mode = mode](bool checked) {
            if (checked && m_mode.value() != mode) {
                m_mode.set(mode);
            }
        });
    }
    shapeSegments();
    m_body->column()->addWidget(switchRow);
    column->addWidget(m_body, 1);

    connect(&m_mode, &Holder::changed, this, [this] { showMode(); });
    connect(&m_container.read(rescueBackupHolder), &Holder::changed, this, [this] { updateNewBackup(); });
    showMode();
}

QPushButton* RescueHubPage::segment(RescueUiMode mode) const
{
    return mode == RescueUiMode::backup ? m_backupSegment : m_restoreSegment;
}

void RescueHubPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        const AppLocalizations& l = localizationOf(this);
        m_backupSegment->setText(l.rescueModeBackup());
        m_restoreSegment->setText(l.rescueModeRestore());
        m_newBackup->setText(l.rescueStartNewBackup());
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        shapeSegments();
    }
}

// The rounded ends belong to whichever segment stands outermost on that side.
void RescueHubPage::shapeSegments()
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (auto [button, side] : { std::pair { rightToLeft ? m_restoreSegment : m_backupSegment, "first" },
             std::pair { rightToLeft ? m_backupSegment : m_restoreSegment, "last" } }) {
        button->setProperty("segment", QString::fromLatin1(side));
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

void RescueHubPage::showMode()
{
    const RescueUiMode mode = m_mode.value();
    segment(mode)->setChecked(true);
    if (m_content != nullptr) {
        m_content->hide();
        m_body->column()->removeWidget(m_content);
        m_content->deleteLater();
    }
    if (mode == RescueUiMode::restore) {
        const std::shared_ptr<FileLayer> files = systemFileLayer();
        m_content = new RescueRestorePage(m_container.read(rescueRestoreHolder),
            [files](const QString& folder) { return containsNvidiaDisplayInf(*files, folder); });
    } else {
        m_content = new RescueBackupContent(m_container);
    }
    m_body->column()->insertWidget(1, m_content);
    updateNewBackup();
}

void RescueHubPage::updateNewBackup()
{
    m_newBackup->setVisible(
        m_mode.value() == RescueUiMode::backup && m_container.read(rescueBackupHolder).state().phase == RescuePhase::done);
}

} // namespace brenvik
