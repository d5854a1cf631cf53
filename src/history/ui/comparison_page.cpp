#include "history/ui/comparison_page.h"

#include "base/app_router.h"
#include "base/app_theme.h"
#include "history/comparison_labels.h"
#include "history/comparison_texts.h"
#include "history/device_by_id.h"
#include "history/document_locale.h"
#include "history/history_log.h"
#include "history/session_summary.h"
#include "history/ui/history_parts.h"
#include "scan/device_labels.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/status_chip.h"
#include "ui_kit/ui/transient_message.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace brenvik {

namespace {

// A score and its caption in one column of the score summary.
QWidget* scoreColumn(const QString& grade, const QColor& color, const QString& caption, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    ScreenLabel* gradeLabel = makeLabel(grade.isEmpty() ? QStringLiteral("-") : grade, TextStyle::body, column);
    gradeLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 34px; font-weight: 900;").arg(color.name()));
    gradeLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(gradeLabel);
    ScreenLabel* captionLabel = makeLabel(caption, TextStyle::secondary, column);
    captionLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(captionLabel);
    return column;
}

QString scoreCaption(const QString& lead, const std::optional<std::int64_t>& score, const AppLocalizations& l)
{
    return lead + leftToRightIn((score ? QString::number(*score) : QStringLiteral("-")) + QStringLiteral("/100"), l);
}

// A value alone keeps its order on an Arabic screen ("-7", "8 GB"); one
// holding Arabic words is left to the screen's own fencing.
QString shownValue(const QString& text, const AppLocalizations& l)
{
    static const QRegularExpression arabicLetter(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    return text.contains(arabicLetter) ? text : leftToRightIn(text, l);
}

Icon statusIcon(ComparisonStatus status)
{
    switch (status) {
    case ComparisonStatus::improved:
        return Icon::trendingUp;
    case ComparisonStatus::degraded:
        return Icon::trendingDown;
    case ComparisonStatus::unchanged:
        return Icon::trendingFlat;
    case ComparisonStatus::attention:
        return Icon::warning;
    case ComparisonStatus::hardwareChanged:
        break;
    }
    return Icon::hardware;
}

Icon trendIcon(const ComparisonResult& result)
{
    if (!result.scoreBefore || !result.scoreAfter || *result.scoreAfter == *result.scoreBefore) {
        return Icon::trendingFlat;
    }
    return *result.scoreAfter > *result.scoreBefore ? Icon::trendingUp : Icon::trendingDown;
}

} // namespace

ScoreSummaryCard::ScoreSummaryCard(const ComparisonResult& result, QWidget* parent)
    : QFrame(parent)
    , m_color(scoreChangeColor(result))
{
    const AppLocalizations& l = localizationOf(parent != nullptr ? parent : this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    row->addWidget(scoreColumn(result.gradeBefore, health::unknown, scoreCaption(l.compareBeforeLead(), result.scoreBefore, l), this), 1);

    auto* middle = new QWidget(this);
    auto* middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(0, 0, 0, 0);
    middleColumn->setSpacing(0);
    auto* icon = new IconView(trendIcon(result), 40, middle);
    icon->setColor(m_color);
    middleColumn->addWidget(icon, 0, Qt::AlignHCenter);
    ScreenLabel* change = makeLabel(leftToRightIn(scoreChangeText(result), l), TextStyle::body, middle);
    change->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 800;").arg(m_color.name()));
    change->setAlignment(Qt::AlignHCenter);
    middleColumn->addWidget(change);
    row->addWidget(middle);

    row->addWidget(scoreColumn(result.gradeAfter, m_color, scoreCaption(l.compareAfterLead(), result.scoreAfter, l), this), 1);
}

void ScoreSummaryCard::paintEvent(QPaintEvent*)
{
    paintTintedBox(this, m_color, 0.06, 0.35, 12);
}

HardwareChangeBox::HardwareChangeBox(const ComparisonResult& result, QWidget* parent)
    : QFrame(parent)
{
    const AppLocalizations& l = localizationOf(parent != nullptr ? parent : this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto* icon = new IconView(Icon::warning, 22, this);
    icon->setColor(health::warning);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(makeLabel(l.compareHardwareChanged(), TextStyle::heading, this));
    // Fenced as in the certificate, so that "8 GB" keeps its order in an Arabic line.
    const DocumentLocale fencing(l.localeName());
    for (const HardwareChange& change : result.hardwareChanges) {
        column->addWidget(makeLabel(fencing.wrapLatinRuns(QStringLiteral("• ") + hardwareChangeText(change, l)), TextStyle::body, this));
    }
    row->addLayout(column, 1);
}

void HardwareChangeBox::paintEvent(QPaintEvent*)
{
    paintTintedBox(this, health::warning, 0.10, 0.60, 12);
}

ComparisonRowCard::ComparisonRowCard(const ComparisonRow& line, QWidget* parent)
    : QFrame(parent)
{
    const AppLocalizations& l = localizationOf(parent != nullptr ? parent : this);
    const QColor color = comparisonStatusScreenColor(line.status);
    setSurface(this, Surface::outlined);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* icon = new IconView(statusIcon(line.status), 24, this);
    icon->setColor(color);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(makeLabel(comparisonMetricLabel(line.metric, l), TextStyle::heading, this));
    const QString arrow = QLatin1Char(' ') + comparisonArrow(l) + QLatin1Char(' ');
    column->addWidget(
        makeLabel(shownValue(formatComparisonCell(line.before, l), l) + arrow + shownValue(formatComparisonCell(line.after, l), l),
            TextStyle::body, this));
    if (line.note) {
        column->addWidget(makeLabel(comparisonNoteText(*line.note, l), TextStyle::small, this));
    }
    row->addLayout(column, 1);
    row->addWidget(new StatusChip(comparisonStatusLabel(line.status, l), color, this), 0, Qt::AlignTop);
}

ComparisonPage::ComparisonPage(AppContainer& container, QString deviceId, QWidget* parent)
    : HistoryPageFrame(&AppLocalizations::compareTitle, parent)
    , m_deviceId(std::move(deviceId))
    , m_sessions(container.read(deviceSessionsHolder, m_deviceId))
    , m_printer([](QWidget* context, BusyFlag busy, CertificateRequest request) {
        return printRepairCertificate(context, std::move(busy), std::move(request));
    })
{
    appBar()->addBackButton();
    appBar()->addAction(new ScreenHelpButton(HelpTopic::compare));
    m_subscription = HolderSubscription(m_sessions, this, [this] { rebuild(); });
    m_deviceWatch = container.read(deviceByIdHolder, m_deviceId).watch();
    rebuild();
}

QWidget* ComparisonPage::pickers(const std::vector<ScanSession>& sessions, const SessionPair& pair)
{
    const AppLocalizations& l = localizationOf(this);
    const int count = static_cast<int>(sessions.size());
    auto* card = new QFrame;
    setSurface(card, Surface::outlined);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    const auto picker = [&](const QString& label, int current, std::function<bool(int)> choose) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(makeLabel(label, TextStyle::small, card));
        auto* box = new QComboBox(card);
        for (const ScanSession& session : sessions) {
            box->addItem(leftToRightIn(sessionPickerText(session), l));
        }
        box->setCurrentIndex(current);
        connect(box, &QComboBox::activated, this, [this, box, current, choose = std::move(choose)](int index) {
            if (choose(index)) {
                rebuild();
            } else {
                box->setCurrentIndex(current);
            }
        });
        column->addWidget(box);
        row->addLayout(column, 1);
        return box;
    };
    m_beforePicker = picker(l.compareBeforePicker(), pair.before, [this, count](int index) { return m_choice.chooseBefore(index, count); });
    auto* arrow = new IconView(Icon::arrowForward, 24, card);
    arrow->setColor(ThemeColor::secondaryText);
    arrow->setMirrorInRightToLeft(true);
    row->addWidget(arrow, 0, Qt::AlignBottom);
    m_afterPicker = picker(l.compareAfterPicker(), pair.after, [this, count](int index) { return m_choice.chooseAfter(index, count); });
    return card;
}

void ComparisonPage::rebuild()
{
    const AppLocalizations& l = localizationOf(this);
    const auto& state = m_sessions.state();
    m_beforePicker = nullptr;
    m_afterPicker = nullptr;
    m_print = nullptr;
    if (state.isLoading()) {
        showLoading(l.compareLoading());
        return;
    }
    if (state.hasError()) {
        showError(state.error());
        return;
    }
    const std::vector<ScanSession>& sessions = state.value();
    if (sessions.size() < 2) {
        auto* view = new EmptyStateView(Icon::compareArrows, l.compareNeedTwoTitle(), l.compareNeedTwoText());
        auto* scan = new QPushButton(l.compareGoToScan());
        scan->setProperty("buttonStyle", QStringLiteral("filled"));
        setButtonIcon(scan, Icon::radar, ThemeColor::onPrimary);
        connect(scan, &QPushButton::clicked, this, [this] { routerOf(this).go(QStringLiteral("/")); });
        view->addAction(scan);
        showEmpty(view);
        return;
    }

    const SessionPair pair = m_choice.pair(static_cast<int>(sessions.size()));
    CertificateRequest request { m_deviceId, {}, sessionSummary(sessions[pair.before]), sessionSummary(sessions[pair.after]),
        sessions[pair.before], sessions[pair.after] };
    request.result = compareScans(request.before, request.after);

    QVBoxLayout* column = showData();
    QWidget* content = column->parentWidget();
    column->setSpacing(12);
    column->addWidget(pickers(sessions, pair));
    column->addWidget(new ScoreSummaryCard(request.result, content));
    if (!request.result.hardwareChanges.empty()) {
        column->addWidget(new HardwareChangeBox(request.result, content));
    }
    column->addWidget(new SectionHeader(l.comparisonTableTitle(), content));
    for (const ComparisonRow& line : request.result.rows) {
        column->addWidget(new ComparisonRowCard(line, content));
    }
    column->addSpacing(4);
    m_print = new BusyButton(l.comparePrint(), Icon::print, [this, request] { printCertificate(request); }, content);
    m_print->setProperty("buttonStyle", QStringLiteral("filled"));
    m_print->setBusy(m_busy);
    m_print->setEnabled(!m_busy);
    column->addWidget(m_print, 0, Qt::AlignHCenter);
    ScreenLabel* note = makeLabel(l.compareQrNote(), TextStyle::small, content);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
}

void ComparisonPage::setBusy(bool busy)
{
    m_busy = busy;
    if (m_print != nullptr) {
        m_print->setBusy(busy);
        m_print->setEnabled(!busy);
    }
}

QCoro::Task<void> ComparisonPage::printCertificate(CertificateRequest request)
{
    if (m_busy) {
        co_return;
    }
    QPointer<ComparisonPage> self(this);
    // Named, not built in the awaited call: GCC 12 destroys a lambda turned
    // into a std::function there twice when the call throws.
    const BusyFlag busy = [self](bool on) {
        if (self) {
            self->setBusy(on);
        }
    };
    const CertificatePrinter printer = m_printer;
    try {
        co_await printer(this, busy, std::move(request));
    } catch (const std::exception& error) {
        // A certificate that was not printed or saved must not pass for one that was.
        qCWarning(lcHistory) << "the repair certificate was not printed:" << error.what();
        if (self) {
            showTransientMessage(this, localizationOf(this).comparePrintFailed());
        }
    }
}

} // namespace brenvik
