#pragma once

#include "base/app_container.h"
#include "programs/startup_items_notifier.h"
#include "programs/ui/programs_page_frame.h"

#include <QList>

class QAbstractButton;

namespace brenvik {

class ListCard;
class QuestionDialog;

// "/details/startup": the programs Windows starts at sign-in, each with its
// switch, or with the administrator sign for an all-users item while the
// program runs without administrator rights.
class StartupProgramsPage : public ProgramsPageFrame {
    Q_OBJECT
public:
    explicit StartupProgramsPage(AppContainer& container, QWidget* parent = nullptr);

    // One card per item, in list order.
    const QList<ListCard*>& cards() const { return m_cards; }
    // The switch of the item's card; none where the administrator sign shows.
    QAbstractButton* switchOf(int index) const;

protected:
    void rebuild() override;

private:
    StartupItemsNotifier& m_holder;
    QList<ListCard*> m_cards;
};

// Asks before an enabled all-users item is switched off.
QuestionDialog* startupDisableDialog(const StartupItem& item, QWidget* parent);

// What a switch does: switching off an enabled all-users item asks first
// (none when the dialog is dismissed); everything else switches at once.
void toggleStartupItem(QWidget* context, StartupItemsNotifier& notifier, const StartupItem& item);

} // namespace brenvik
