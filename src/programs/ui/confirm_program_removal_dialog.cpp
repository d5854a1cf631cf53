#include "programs/ui/confirm_program_removal_dialog.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/formatters.h"
#include "programs/ui/isolated_text.h"
#include "programs/ui/program_icon.h"
#include "programs/ui/uninstaller_parts.h"
#include "ui_kit/ui/check_box.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/notice_card.h"
#include "ui_kit/ui/screen_text.h"

#include <QCoro/QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brenvik {

namespace {

constexpr int kConfirmBodyWidth = 460;
constexpr int kConfirmIconSize = 40;

QWidget* programImage(const InstalledProgram& program, const QByteArray& bytes, QWidget* parent)
{
    QPixmap image;
    if (!bytes.isEmpty() && image.loadFromData(bytes)) {
        auto* label = new QLabel(parent);
        label->setPixmap(image.scaled(kConfirmIconSize, kConfirmIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        label->setFixedSize(kConfirmIconSize, kConfirmIconSize);
        return label;
    }
    auto* generic = new IconView(genericProgramGlyph(program.kind), kConfirmIconSize * 3 / 4, parent);
    generic->setColor(ThemeColor::primary);
    return generic;
}

} // namespace

ConfirmProgramRemovalDialog::ConfirmProgramRemovalDialog(InstalledProgram program, const QByteArray& iconBytes, QWidget* parent)
    : QDialog(parent)
    , m_program(std::move(program))
    , m_silent(hasSilentUninstall(m_program))
{
    const AppLocalizations& l = localizationOf(parent != nullptr ? static_cast<QObject*>(parent) : this);
    const bool sensitive = programRisk(m_program) == AppRisk::sensitive;
    QVBoxLayout* column = dialogColumn(this, l.confirmRemovalTitle());
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* sign = new IconView(sensitive ? Icon::warning : Icon::removeCircleOutline, 24, this);
    sign->setColor(sensitive ? uninstaller::amber : uninstaller::red);
    titleRow->addWidget(sign);
    titleRow->addWidget(makeLabel(l.confirmRemovalTitle(), TextStyle::title, this), 1);
    column->addLayout(titleRow);

    auto* body = new QWidget;
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(programImage(m_program, iconBytes, body));
    auto* name = new LineLimitedLabel(isolatedText(programDisplayName(m_program)), 3, body);
    setTextStyle(name, TextStyle::strong);
    header->addWidget(name, 1);
    content->addLayout(header);

    auto* details = new QGridLayout;
    details->setHorizontalSpacing(12);
    details->setVerticalSpacing(6);
    const std::pair<QString, QString> lines[] = {
        { l.confirmRemovalPublisher(), m_program.publisher },
        { l.confirmRemovalVersion(), m_program.version },
        { l.confirmRemovalSize(), m_program.sizeBytes >= 1 ? formatByteSize(m_program.sizeBytes) : QString() },
        { l.confirmRemovalPath(), m_program.installLocation },
        { l.confirmRemovalPackage(), m_program.kind == AppKind::appx ? m_program.name : QString() },
    };
    for (const auto& [label, value] : lines) {
        if (value.trimmed().isEmpty()) {
            continue;
        }
        const int row = details->rowCount();
        details->addWidget(makeLabel(label, TextStyle::secondary, body), row, 0, Qt::AlignTop);
        // A path or a Latin name keeps its own order inside an Arabic line.
        details->addWidget(new LineLimitedLabel(isolatedText(value), 4, body), row, 1);
        m_details << label + QStringLiteral(": ") + value;
    }
    details->setColumnStretch(1, 1);
    content->addLayout(details);

    const auto addNote = [&](const QColor& colour, Icon icon, const QString& text) {
        content->addWidget(new NoticeCard(colour, icon, QString(), text, nullptr, body));
        m_notes << text;
    };
    if (sensitive) {
        addNote(uninstaller::amber, Icon::warning, l.confirmRemovalSensitiveNote());
    }
    if (m_program.kind != AppKind::appx && m_program.scope == AppScope::machine) {
        addNote(uninstaller::cyan, Icon::adminPanelSettings, l.confirmRemovalMachineNote());
    }
    if (hasSilentUninstall(m_program)) {
        m_silentBox = new LabelledCheckBox(l.confirmRemovalSilent() + QLatin1Char('\n') + l.confirmRemovalSilentDetail(), body);
        connect(m_silentBox, &LabelledCheckBox::toggled, this, [this](bool checked) { setSilent(checked); });
        content->addWidget(m_silentBox);
    } else {
        addNote(uninstaller::slate, Icon::info, l.confirmRemovalOwnWindowNote());
    }
    if (sensitive) {
        m_acknowledgeBox = new LabelledCheckBox(l.confirmRemovalAcknowledge(), body);
        connect(m_acknowledgeBox, &LabelledCheckBox::toggled, this, [this](bool checked) { setAcknowledged(checked); });
        content->addWidget(m_acknowledgeBox);
    }
    content->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    scroll->setFixedWidth(kConfirmBodyWidth + 16);
    body->setFixedWidth(kConfirmBodyWidth);
    // Tall enough for everything but a long list of notes, which scrolls.
    scroll->setMinimumHeight(std::min(content->totalHeightForWidth(kConfirmBodyWidth) + 4, 560));
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(l.confirmRemovalCancel(), this);
    m_cancel->setProperty("buttonStyle", QStringLiteral("text"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    m_uninstall = new QPushButton(l.confirmRemovalUninstall(), this);
    if (sensitive) {
        fillWithColour(m_uninstall, uninstaller::amber);
    } else {
        m_uninstall->setProperty("buttonStyle", QStringLiteral("filled"));
    }
    connect(m_uninstall, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_uninstall);
    column->addLayout(buttons);
    refresh();
}

void ConfirmProgramRemovalDialog::setAcknowledged(std::optional<bool> value)
{
    m_acknowledged = value.value_or(false);
    refresh();
}

void ConfirmProgramRemovalDialog::setSilent(std::optional<bool> value)
{
    m_silent = value.value_or(false);
    refresh();
}

RemovalConfirmation ConfirmProgramRemovalDialog::confirmation() const
{
    return { m_silent && hasSilentUninstall(m_program) };
}

void ConfirmProgramRemovalDialog::refresh()
{
    if (m_silentBox != nullptr) {
        const QSignalBlocker quiet(m_silentBox);
        m_silentBox->setChecked(m_silent);
    }
    if (m_acknowledgeBox != nullptr) {
        const QSignalBlocker quiet(m_acknowledgeBox);
        m_acknowledgeBox->setChecked(m_acknowledged);
    }
    m_uninstall->setEnabled(programRisk(m_program) != AppRisk::sensitive || m_acknowledged);
}

QCoro::Task<std::optional<RemovalConfirmation>> confirmProgramRemoval(QWidget* context, InstalledProgram program, QByteArray iconBytes)
{
    // Deleted only after the wait: the signal reaches the waiting code through
    // the event loop, and a dialog deleted on close would swallow it.
    QPointer<ConfirmProgramRemovalDialog> dialog = new ConfirmProgramRemovalDialog(std::move(program), iconBytes, context->window());
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog) {
        co_return std::nullopt;
    }
    const std::optional<RemovalConfirmation> chosen
        = result == QDialog::Accepted ? std::optional<RemovalConfirmation>(dialog->confirmation()) : std::nullopt;
    dialog->deleteLater();
    co_return chosen;
}

} // namespace brenvik
