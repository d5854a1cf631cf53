#pragma once

#include "base/app_container.h"
#include "programs/ui/programs_page_frame.h"
#include "programs/win11_readiness.h"

#include <QFrame>
#include <QList>

namespace brenvik {

class NoticeCard;
class ScreenLabel;
class StatusChip;

// The overall verdict: its icon and colour, the title, the subtitle and the
// amber note on a machine that runs Windows 11 anyway.
class Win11VerdictCard : public QFrame {
    Q_OBJECT
public:
    Win11VerdictCard(const Win11Readiness& readiness, const AppLocalizations& l, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    // None when no note shows.
    ScreenLabel* note() const { return m_note; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    ScreenLabel* m_title;
    ScreenLabel* m_subtitle;
    ScreenLabel* m_note = nullptr;
};

// One requirement: the status icon, its title, the measured value, the hint
// box when the check has a hint, and the status chip.
class ReadinessCheckCard : public QFrame {
    Q_OBJECT
public:
    ReadinessCheckCard(const ReadinessCheck& check, const AppLocalizations& l, QWidget* parent = nullptr);

    QString title() const;
    QString valueText() const;
    // None when the check has no hint text.
    NoticeCard* hintBox() const { return m_hint; }
    StatusChip* chip() const { return m_chip; }

private:
    ScreenLabel* m_title;
    ScreenLabel* m_value;
    NoticeCard* m_hint = nullptr;
    StatusChip* m_chip;
};

// "/details/win11": the verdict, the six requirement checks and the reference.
class Win11ReadinessPage : public ProgramsPageFrame {
    Q_OBJECT
public:
    explicit Win11ReadinessPage(AppContainer& container, QWidget* parent = nullptr);

    // None while no result shows.
    Win11VerdictCard* verdictCard() const { return m_verdict; }
    const QList<ReadinessCheckCard*>& checkCards() const { return m_checks; }

protected:
    void rebuild() override;

private:
    Win11ReadinessNotifier& m_holder;
    Win11VerdictCard* m_verdict = nullptr;
    QList<ReadinessCheckCard*> m_checks;
};

// The colour of a status or a verdict: green, amber, red or grey.
QColor statusColor(CheckStatus status);
QColor verdictColor(Win11Verdict verdict);

} // namespace brenvik
