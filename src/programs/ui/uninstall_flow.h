#pragma once

#include "programs/installed_program.h"
#include "programs/uninstall_action.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDialog>

namespace brenvik {

// The colour of an outcome's dialog: still running and restart amber, own
// window cyan, cancelled slate, success green, failure red.
QColor uninstallVerdictColor(const UninstallOutcome& outcome);

// The outcome of one uninstall: the program's name under a sign in the
// verdict's colour, the message, and OK.
class UninstallOutcomeDialog : public QDialog {
    Q_OBJECT
public:
    UninstallOutcomeDialog(const QString& displayName, const UninstallOutcome& outcome, QWidget* parent = nullptr);

    QColor verdictColor() const { return m_colour; }
    QString message() const { return m_message; }

private:
    QColor m_colour;
    QString m_message;
};

// A plain success as a 4 s notice at the bottom of `messenger`'s window,
// anything else as the outcome dialog over `navigator`'s; nothing once the
// one needed is gone.
void showUninstallOutcome(QWidget* messenger, QWidget* navigator, const InstalledProgram& program, const UninstallOutcome& outcome);

// The whole removal from the page's Uninstall: the confirmation, the
// uninstall, for a removed program its leftovers and its row in the
// removed-programs log, then the outcome.
QCoro::Task<void> uninstallFlow(QWidget* page, InstalledProgram program);

// A stuck entry's leftovers with its uninstall key, then a fresh list.
QCoro::Task<void> forceRemoveFlow(QWidget* page, InstalledProgram program);

} // namespace brenvik
