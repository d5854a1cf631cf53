#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

class QPushButton;

namespace brenvik {

class LanguageSegments;

// Asks in which language a document is printed; the interface language is
// proposed. Print closes it with "ar" or "en", Cancel or dismissing with nothing.
class ReportLanguageDialog : public QDialog {
    Q_OBJECT
public:
    ReportLanguageDialog(const QString& initialLocale, QWidget* parent = nullptr);

    QString selectedCode() const;
    // The chosen locale once Print was pressed.
    std::optional<QString> chosenLocale() const { return m_chosen; }

    QPushButton* segment(const QString& code) const;
    QPushButton* printButton() const { return m_print; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    std::optional<QString> m_chosen;
    LanguageSegments* m_segments;
    QPushButton* m_print;
    QPushButton* m_cancel;
};

// Opens the dialog over the screen that holds `context`, starting from the
// process-wide current language, and waits for the answer.
QCoro::Task<std::optional<QString>> showReportLanguageDialog(QWidget* context);

} // namespace brenvik
