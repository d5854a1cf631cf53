#pragma once

#include "programs/installed_program.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QStringList>

#include <optional>

class QPushButton;

namespace brenvik {

class LabelledCheckBox;

// What the technician chose: `silent` only when the program offers it.
struct RemovalConfirmation {
    bool silent = false;

    bool operator==(const RemovalConfirmation&) const = default;
};

// Shows what will be removed and asks for the silent mode and, for a
// sensitive component, an explicit acknowledgement. Only its buttons close it.
class ConfirmProgramRemovalDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmProgramRemovalDialog(InstalledProgram program, const QByteArray& iconBytes, QWidget* parent = nullptr);

    bool acknowledged() const { return m_acknowledged; }
    bool silent() const { return m_silent; }
    // None counts as false.
    void setAcknowledged(std::optional<bool> value);
    void setSilent(std::optional<bool> value);

    RemovalConfirmation confirmation() const;
    QPushButton* uninstallButton() const { return m_uninstall; }
    QPushButton* cancelButton() const { return m_cancel; }
    // None where the program has no such box.
    LabelledCheckBox* silentBox() const { return m_silentBox; }
    LabelledCheckBox* acknowledgeBox() const { return m_acknowledgeBox; }
    // The detail lines as "label: value" and the notes' texts, in order.
    const QStringList& detailLines() const { return m_details; }
    const QStringList& notes() const { return m_notes; }

private:
    void refresh();

    InstalledProgram m_program;
    bool m_acknowledged = false;
    bool m_silent = false;
    QStringList m_details;
    QStringList m_notes;
    LabelledCheckBox* m_silentBox = nullptr;
    LabelledCheckBox* m_acknowledgeBox = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_uninstall = nullptr;
};

// Opens the dialog over the window of `context`; none when cancelled.
QCoro::Task<std::optional<RemovalConfirmation>> confirmProgramRemoval(QWidget* context, InstalledProgram program, QByteArray iconBytes);

} // namespace brenvik
