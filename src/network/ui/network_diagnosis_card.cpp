#include "network/ui/network_diagnosis_card.h"

#include "base/app_theme.h"
#include "network/network_texts.h"
#include "network/ui/network_parts.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QHBoxLayout>

namespace brenvik {

namespace {

Icon verdictIcon(NetworkVerdict verdict)
{
    switch (verdict) {
    case NetworkVerdict::healthy:
        return Icon::checkCircle;
    case NetworkVerdict::degraded:
        return Icon::trendingDown;
    case NetworkVerdict::problem:
        return Icon::reportProblem;
    case NetworkVerdict::critical:
        return Icon::cloudOff;
    case NetworkVerdict::unknown:
        break;
    }
    return Icon::helpOutline;
}

Icon statusIcon(std::optional<bool> status)
{
    if (!status) {
        return Icon::radioButtonUnchecked;
    }
    return *status ? Icon::checkCircle : Icon::cancel;
}

QWidget* headerRow(const NetworkDiagnosis& diagnosis, const AppLocalizations& l)
{
    const QColor color = networkVerdictColor(diagnosis.verdict);
    const QString count = QString::number(diagnosis.okCount()) + QLatin1Char('/') + QString::number(diagnosis.steps.size());
    return makeIconRow(verdictIcon(diagnosis.verdict), 28, color,
        makeLabel(l.diagnosisPrefix() + networkVerdictLabel(diagnosis.verdict, l), TextStyle::heading),
        new StatusChip(count, color));
}

QWidget* stepRow(const DiagnosisStep& step, const AppLocalizations& l)
{
    const QColor color = stepStatusColor(step.status);
    ScreenLabel* word = makeColouredLabel(stepStatusText(step.status, l), color);
    word->setProperty("weight", QStringLiteral("medium"));
    QWidget* row = makeIconRow(statusIcon(step.status), 20, color, makeLabel(ladderStepLabel(step.step, l)), word);
    row->layout()->setContentsMargins(0, 2, 0, 2);
    return row;
}

} // namespace

NetworkProblemBox::NetworkProblemBox(const QString& text, QWidget* parent)
    : QFrame(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto* icon = new IconView(Icon::warning, 20, this);
    icon->setColor(health::warning);
    row->addWidget(icon, 0, Qt::AlignTop);
    ScreenLabel* label = makeLabel(text, TextStyle::body, this);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
    row->addWidget(label, 1);
}

void NetworkProblemBox::paintEvent(QPaintEvent* event)
{
    paintTintedBox(this, health::warning, 0.08, 0.40, 10);
    QFrame::paintEvent(event);
}

NetworkDiagnosisCard::NetworkDiagnosisCard(
    const NetworkDiagnosis& diagnosis, const NetworkTargets& targets, const AppLocalizations& l, QWidget* parent)
    : DetailCard(parent)
    , m_diagnosis(diagnosis)
{
    column()->addWidget(headerRow(diagnosis, l));
    if (const std::optional<DiagnosisStep> failed = diagnosis.firstFailed()) {
        column()->addWidget(new NetworkProblemBox(l.diagnosisProblemAt() + ladderStepLabel(failed->step, l) + QLatin1Char('\n')
            + diagnosisHintText(failed->hint, targets, l)));
    }
    for (const DiagnosisStep& step : diagnosis.steps) {
        column()->addWidget(stepRow(step, l));
    }
}

} // namespace brenvik
