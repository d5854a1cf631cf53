#include "cleanup/ui/disk_usage_page.h"

#include "base/app_theme.h"
#include "base/formatters.h"
#include "cleanup/disk_usage_notifier.h"
#include "cleanup/disk_usage_texts.h"
#include "cleanup/fixed_drives.h"
#include "cleanup/ui/treemap_view.h"
#include "system/system_tools.h"
#include "ui_kit/small_actions.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/help_sheet.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/progress_spinner.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brenvik {

namespace {

constexpr int kMargin = 20;
constexpr int kLargestCardWidth = 360;
constexpr int kCurrentPathWidth = 520;

QPushButton* textButton(const QString& text, std::optional<Icon> icon, QWidget* parent, Qt::LayoutDirection direction)
{
    // Fenced: a drive letter and sizes keep their order in a right-to-left row.
    auto* button = new QPushButton(shownOnScreen(text, direction), parent);
    button->setProperty("buttonStyle", QStringLiteral("text"));
    if (icon) {
        setButtonIcon(button, *icon, ThemeColor::primary);
    }
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Explorer on the folder itself; whether it started is not reported.
void startDetachedExplorer(const QString& path)
{
    try {
        const ToolCommand command = systemToolCommand(QStringLiteral("explorer.exe"), { path });
        QProcess::startDetached(command.program, command.arguments);
    } catch (...) {
        // Fire and forget.
    }
}

// A path, always left to right, on at most 2 lines broken anywhere (a path
// has no blanks to break at), the second cut with "…".
class PathLabel : public QLabel {
public:
    PathLabel(const QString& path, Qt::Alignment alignment, QWidget* parent) : QLabel(parent), m_path(path)
    {
        setLayoutDirection(Qt::LeftToRight);
        setAlignment(alignment | Qt::AlignAbsolute);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(lineHeight() * 2);
        setToolTip(path);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        const int width = contentsRect().width();
        QTextLayout layout(m_path, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(width);
        layout.endLayout();
        const QString rest = m_path.mid(first.textLength());
        setText(rest.isEmpty() ? m_path
                               : m_path.left(first.textLength()) + QLatin1Char('\n')
                + QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width));
        // As high as its lines; the same width gives the same lines, so this settles.
        setFixedHeight(lineHeight() * (rest.isEmpty() ? 1 : 2));
    }

private:
    int lineHeight() const { return QFontMetrics(font()).lineSpacing() + 1; }

    QString m_path;
};

// Left to right inside any paragraph: "C:\" stays "C:\" in a right-to-left row.
QString isolated(const QString& text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setProperty("divider", true);
    return line;
}

} // namespace

DiskUsagePage::DiskUsagePage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_notifier(container.read(diskUsageHolder))
    , m_drives(container.read(fixedDrivesHolder))
    , m_appBar(new AppBar(&AppLocalizations::diskUsageTitle, this))
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_appBar->addBackButton();
    m_stop = textButton(QString(), Icon::stop, m_appBar, layoutDirection());
    connect(m_stop, &QPushButton::clicked, this, [this] { m_notifier.stop(); });
    m_appBar->addAction(m_stop);
    m_appBar->addAction(new ScreenHelpButton(HelpTopic::diskUsage));
    column->addWidget(m_appBar);
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(kMargin, 0, kMargin, kMargin);
    column->addLayout(m_column, 1);

    connect(&m_notifier, &Holder::changed, this, [this] { rebuild(); });
    connect(&m_drives, &Holder::changed, this, [this] { rebuild(); });
    rebuild();
}

void DiskUsagePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
    }
}

void DiskUsagePage::rebuild()
{
    const AppLocalizations& l = localizationOf(this);
    const DiskUsageState& state = m_notifier.state();
    m_stop->setText(l.diskUsageStop());
    m_stop->setVisible(state.phase == DiskUsagePhase::scanning);
    m_driveButtons.clear();
    m_retry = nullptr;
    m_breadcrumb.clear();
    m_treemap = nullptr;
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    body->addWidget(driveBar());
    if (state.error) {
        body->addWidget(errorBanner(*state.error));
    }
    if (state.phase == DiskUsagePhase::scanning) {
        body->addWidget(scanningView(), 1);
    } else if (!currentNode(state)) {
        auto* hint = makeLabel(l.diskPickDrive(), TextStyle::secondary, m_body);
        hint->setAlignment(Qt::AlignCenter);
        body->addWidget(hint, 1);
    } else {
        body->addWidget(resultView(), 1);
    }
    m_column->addWidget(m_body, 1);
    m_body->show();
}

QWidget* DiskUsagePage::driveBar()
{
    const AppLocalizations& l = localizationOf(this);
    const AsyncValue<std::vector<FixedDrive>>& drives = m_drives.state();
    if (drives.isLoading()) {
        auto* bar = new QProgressBar(m_body);
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        return bar;
    }
    if (drives.hasError()) {
        return makeLabel(l.diskDrivesFailed(), TextStyle::secondary, m_body);
    }
    auto* row = new QWidget(m_body);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const bool scanning = m_notifier.state().phase == DiskUsagePhase::scanning;
    for (const FixedDrive& drive : drives.value()) {
        QPushButton* button = textButton(driveButtonLabel(drive, l), Icon::storage, row, layoutDirection());
        button->setEnabled(!scanning);
        const QString root = drive.deviceId + QLatin1Char('\\');
        connect(button, &QPushButton::clicked, this, [this, root] { m_notifier.scan(root); });
        layout->addWidget(button);
        m_driveButtons.append(button);
    }
    layout->addStretch(1);
    return row;
}

QWidget* DiskUsagePage::errorBanner(const QString& error)
{
    const AppLocalizations& l = localizationOf(this);
    const QString drive = m_notifier.state().drive;
    if (!drive.isEmpty()) {
        m_retry = textButton(l.retryLabel(), Icon::refresh, nullptr, layoutDirection());
        connect(m_retry, &QPushButton::clicked, this, [this, drive] { m_notifier.scan(drive); });
    }
    return new NoticeCard(health::critical, Icon::errorOutline, QString(), error, m_retry, m_body);
}

QWidget* DiskUsagePage::scanningView()
{
    const AppLocalizations& l = localizationOf(this);
    const DiskUsageState& state = m_notifier.state();
    auto* view = new QWidget(m_body);
    auto* column = new QVBoxLayout(view);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new ProgressSpinner(36, 4, view), 0, Qt::AlignHCenter);
    auto* title = makeLabel(l.diskScanningPrefix() + state.drive, TextStyle::heading, view);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    if (state.progress) {
        auto* counts = makeLabel(scanProgressText(*state.progress, l), TextStyle::body, view);
        counts->setAlignment(Qt::AlignCenter);
        column->addWidget(counts);
        auto* path = new PathLabel(state.progress->currentPath, Qt::AlignHCenter | Qt::AlignTop, view);
        setTextStyle(path, TextStyle::secondary);
        path->setMaximumWidth(kCurrentPathWidth);
        path->setMinimumWidth(std::min(kCurrentPathWidth, QFontMetrics(path->font()).horizontalAdvance(state.progress->currentPath)));
        column->addWidget(path, 0, Qt::AlignHCenter);
    }
    column->addStretch(2);
    return view;
}

QWidget* DiskUsagePage::resultView()
{
    const AppLocalizations& l = localizationOf(this);
    const DiskUsageState& state = m_notifier.state();
    const FolderNode node = *currentNode(state);
    auto* view = new QWidget(m_body);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(header());
    if (state.result->inaccessible > 0) {
        column->addWidget(new NoticeCard(health::warning, Icon::warning, QString(),
            incompleteNumbersText(state.result->inaccessible, state.elevated, l), nullptr, view));
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    if (node.children.isEmpty()) {
        auto* none = makeLabel(l.diskNoFurtherDetail(), TextStyle::secondary, view);
        none->setAlignment(Qt::AlignCenter);
        row->addWidget(none, 1);
    } else {
        m_treemap = new TreemapView(node, [this](const FolderNode& child) { m_notifier.drillInto(child); }, view);
        row->addWidget(m_treemap, 1);
    }
    row->addWidget(largestFilesCard());
    column->addLayout(row, 1);
    return view;
}

QWidget* DiskUsagePage::header()
{
    const AppLocalizations& l = localizationOf(this);
    const DiskUsageState& state = m_notifier.state();
    auto* header = new QWidget(m_body);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* crumbs = new QWidget;
    auto* crumbRow = new QHBoxLayout(crumbs);
    crumbRow->setContentsMargins(0, 0, 0, 0);
    crumbRow->setSpacing(0);
    QPushButton* rootButton = textButton(isolated(state.drive), std::nullopt, crumbs, layoutDirection());
    connect(rootButton, &QPushButton::clicked, this, [this] { m_notifier.goToLevel(-1); });
    crumbRow->addWidget(rootButton);
    m_breadcrumb.append(rootButton);
    for (qsizetype i = 0; i < state.path.size(); ++i) {
        auto* chevron = new IconView(Icon::chevronRight, 18, crumbs);
        chevron->setMirrorInRightToLeft(true);
        crumbRow->addWidget(chevron);
        QPushButton* button = textButton(treemapNodeLabel(state.path[i], l), std::nullopt, crumbs, layoutDirection());
        const int level = static_cast<int>(i);
        connect(button, &QPushButton::clicked, this, [this, level] { m_notifier.goToLevel(level); });
        crumbRow->addWidget(button);
        m_breadcrumb.append(button);
    }
    crumbRow->addStretch(1);
    auto* scroller = new QScrollArea(header);
    scroller->setWidget(crumbs);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setFixedHeight(crumbs->sizeHint().height() + 12);
    scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    column->addWidget(scroller);

    const FolderNode node = *currentNode(state);
    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(makeLabel(sizeAndFilesText(node.size, node.files, l), TextStyle::strong, header));
    if (!node.path.isEmpty()) {
        QToolButton* open = makeIconButton(Icon::folder, &AppLocalizations::diskOpenInExplorer, header);
        const QString path = node.path;
        connect(open, &QToolButton::clicked, this, [path] { startDetachedExplorer(path); });
        summaryRow->addWidget(open);
    }
    summaryRow->addStretch(1);
    column->addLayout(summaryRow);
    return header;
}

QWidget* DiskUsagePage::largestFilesCard()
{
    const AppLocalizations& l = localizationOf(this);
    const QList<LargeFile>& largest = m_notifier.state().result->largest;
    auto* card = new QFrame(m_body);
    setSurface(card, Surface::outlined);
    card->setFixedWidth(kLargestCardWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    if (largest.isEmpty()) {
        auto* none = makeLabel(l.diskNoFiles(), TextStyle::secondary, card);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1);
        return card;
    }
    column->addWidget(makeLabel(l.diskLargestFiles(), TextStyle::strong, card));
    column->addWidget(makeLabel(l.diskViewOnly(), TextStyle::small, card));
    column->addWidget(divider(card));
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    for (qsizetype i = 0; i < largest.size(); ++i) {
        const LargeFile& file = largest[i];
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* rank = makeLabel(QString::number(i + 1), TextStyle::secondary, list);
        rank->setWordWrap(false);
        rank->setMinimumWidth(24);
        row->addWidget(rank, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(new PathLabel(file.path, Qt::AlignLeft | Qt::AlignTop, list));
        auto* size = makeLabel(formatByteSize(file.size), TextStyle::small, list);
        text->addWidget(size);
        row->addLayout(text, 1);
        QToolButton* open = makeIconButton(Icon::folder, &AppLocalizations::diskOpenInExplorer, list);
        const QString path = file.path;
        connect(open, &QToolButton::clicked, this, [path] { showInExplorer(path); });
        row->addWidget(open, 0, Qt::AlignTop);
        rows->addLayout(row);
    }
    rows->addStretch(1);
    auto* scroller = new QScrollArea(card);
    scroller->setWidget(list);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    column->addWidget(scroller, 1);
    return card;
}

} // namespace brenvik
