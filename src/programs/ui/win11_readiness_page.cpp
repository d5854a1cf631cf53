#include "programs/ui/win11_readiness_page.h"

#include "base/app_theme.h"
#include "programs/win11_readiness_texts.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/status_chip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace brenvik {

namespace {

Icon statusIcon(CheckStatus status)
{
    switch (status) {
    case CheckStatus::pass:
        return Icon::checkCircle;
    case CheckStatus::warn:
        return Icon::warning;
    case CheckStatus::fail:
        return Icon::error;
    case CheckStatus::unknown:
        break;
    }
    return Icon::helpOutline;
}

Icon verdictIcon(Win11Verdict verdict)
{
    switch (verdict) {
    case Win11Verdict::eligible:
        return Icon::verifiedUser;
    case Win11Verdict::eligibleAfterFix:
        return Icon::build;
    case Win11Verdict::notEligible:
        return Icon::error;
    case Win11Verdict::unknown:
        break;
    }
    return Icon::helpOutline;
}

} // namespace

QColor statusColor(CheckStatus status)
{
    switch (status) {
    case CheckStatus::pass:
        return health::good;
    case CheckStatus::warn:
        return health::warning;
    case CheckStatus::fail:
        return health::critical;
    case CheckStatus::unknown:
        break;
    }
    return health::unknown;
}

QColor verdictColor(Win11Verdict verdict)
{
    switch (verdict) {
    case Win11Verdict::eligible:
        return health::good;
    case Win11Verdict::eligibleAfterFix:
        return health::warning;
    case Win11Verdict::notEligible:
        return health::critical;
    case Win11Verdict::unknown:
        break;
    }
    return health::unknown;
}

Win11VerdictCard::Win11VerdictCard(const Win11Readiness& readiness, const AppLocalizations& l, QWidget* parent)
    : QFrame(parent), m_color(verdictColor(readiness.verdict))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    auto* icon = new IconView(verdictIcon(readiness.verdict), 40, this);
    icon->setColor(m_color);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = makeLabel(win11VerdictTitle(readiness.verdict, l), TextStyle::title, this);
    m_subtitle = makeLabel(win11VerdictSubtitle(readiness, l), TextStyle::body, this);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    if (const std::optional<QString> note = win11BypassNote(readiness, l)) {
        m_note = makeLabel(*note, TextStyle::body, this);
        m_note->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(health::warning).name()));
        column->addSpacing(4);
        column->addWidget(m_note);
    }
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

QString Win11VerdictCard::title() const
{
    return m_title->screenText();
}

QString Win11VerdictCard::subtitle() const
{
    return m_subtitle->screenText();
}

void Win11VerdictCard::paintEvent(QPaintEvent*)
{
    paintTintedBox(this, m_color, 0.10, 0.45, 12);
}

ReadinessCheckCard::ReadinessCheckCard(const ReadinessCheck& check, const AppLocalizations& l, QWidget* parent)
    : QFrame(parent)
{
    setSurface(this, Surface::outlined);
    const QColor color = statusColor(check.status);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto* icon = new IconView(statusIcon(check.status), 28, this);
    icon->setColor(color);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = makeLabel(readinessCheckTitle(check.id, l), TextStyle::heading, this);
    m_value = makeLabel(readinessValueText(check.value, l), TextStyle::body, this);
    column->addWidget(m_title);
    column->addWidget(m_value);
    if (const std::optional<QString> hint = readinessHintText(check, l)) {
        column->addSpacing(6);
        m_hint = new NoticeCard(color, Icon::info, QString(), *hint, nullptr, this);
        column->addWidget(m_hint);
    }
    row->addLayout(column, 1);
    m_chip = new StatusChip(checkStatusText(check.status, l), color, this);
    row->addWidget(m_chip, 0, Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString ReadinessCheckCard::title() const
{
    return m_title->screenText();
}

QString ReadinessCheckCard::valueText() const
{
    return m_value->screenText();
}

Win11ReadinessPage::Win11ReadinessPage(AppContainer& container, QWidget* parent)
    : ProgramsPageFrame(&AppLocalizations::helpTitleWin11, HelpTopic::win11,
          [&container] { container.read(win11ReadinessHolder).rescan(); }, 20, parent)
    , m_holder(container.read(win11ReadinessHolder))
{
    connect(&m_holder, &Holder::changed, this, [this] { rebuild(); });
    rebuild();
}

void Win11ReadinessPage::rebuild()
{
    m_verdict = nullptr;
    m_checks.clear();
    const AppLocalizations& l = localizationOf(this);
    const auto& state = m_holder.state();
    if (state.isLoading()) {
        showLoading(l.win11Checking());
        return;
    }
    if (state.hasError()) {
        // The top bar's Rescan stays available; the banner offers no Retry.
        showFailure(state.error());
        return;
    }
    const Win11Readiness& readiness = state.value();
    m_verdict = new Win11VerdictCard(readiness, l);
    QList<QWidget*> parts { m_verdict };
    for (const ReadinessCheck& check : readiness.checks) {
        auto* card = new ReadinessCheckCard(check, l);
        m_checks << card;
        parts << card;
    }
    parts << makeLabel(l.win11Reference(), TextStyle::small);
    showContent(parts, 12);
}

} // namespace brenvik
