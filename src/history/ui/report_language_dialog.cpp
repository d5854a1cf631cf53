#include "history/ui/report_language_dialog.h"

#include "base/app_localizations.h"
#include "base/locale_codes.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/language_segments.h"
#include "ui_kit/ui/screen_text.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

ReportLanguageDialog::ReportLanguageDialog(const QString& initialLocale, QWidget* parent)
    : QDialog(parent)
{
    const AppLocalizations& l = localizationOf(parent != nullptr ? static_cast<QObject*>(parent) : this);
    setWindowTitle(l.reportLanguageTitle());
    setLayoutDirection(l.isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    column->addWidget(makeLabel(l.reportLanguageTitle(), TextStyle::heading, this));
    column->addSpacing(12);
    ScreenLabel* question = makeLabel(l.reportLanguageQuestion(), TextStyle::body, this);
    question->setWordWrap(true);
    column->addWidget(question);
    column->addSpacing(14);

    m_segments = new LanguageSegments(this);
    m_segments->setSelected(supportedLocaleFor(initialLocale));
    auto* segments = new QHBoxLayout;
    segments->addWidget(m_segments);
    segments->addStretch(1);
    column->addLayout(segments);
    column->addSpacing(24);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(l.reportLanguageCancel(), this);
    m_cancel->setProperty("buttonStyle", QStringLiteral("text"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_print = new QPushButton(l.reportLanguagePrint(), this);
    m_print->setProperty("buttonStyle", QStringLiteral("filled"));
    m_print->setDefault(true);
    setButtonIcon(m_print, Icon::print, ThemeColor::onPrimary);
    connect(m_print, &QPushButton::clicked, this, [this] {
        m_chosen = m_segments->selected();
        accept();
    });
    actions->addWidget(m_cancel);
    actions->addWidget(m_print);
    column->addLayout(actions);
}

QString ReportLanguageDialog::selectedCode() const
{
    return m_segments->selected();
}

QPushButton* ReportLanguageDialog::segment(const QString& code) const
{
    return m_segments->segment(code);
}

QCoro::Task<std::optional<QString>> showReportLanguageDialog(QWidget* context)
{
    // Held by the window rather than the screen, so that leaving the screen
    // closes the question with no answer instead of destroying it unanswered.
    QPointer<ReportLanguageDialog> dialog = new ReportLanguageDialog(
        currentAppLocalizations().localeName(), context != nullptr ? context->window() : nullptr);
    if (context != nullptr) {
        QObject::connect(context, &QObject::destroyed, dialog, &QDialog::reject);
    }
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> chosen = dialog ? dialog->chosenLocale() : std::nullopt;
    if (dialog) {
        dialog->deleteLater();
    }
    co_return chosen;
}

} // namespace brenvik
