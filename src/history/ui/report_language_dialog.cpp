#include "history/ui/report_language_dialog.h"

#include "app/app_localizations.h"
#include "app/locale_codes.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QButtonGroup>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brenvik {

ReportLanguageDialog::ReportLanguageDialog(const QString& initialLocale, QWidget* parent)
    : QDialog(parent), m_selected(supportedLocaleFor(initialLocale))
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

    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Each language names itself in its own script, whatever the interface language.
    m_arabic = new QPushButton(QStringLiteral("العربية"), this);
    m_english = new QPushButton(QStringLiteral("English"), this);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (QPushButton* button : { m_arabic, m_english }) {
        button->setCheckable(true);
        button->setProperty("buttonStyle", QStringLiteral("segment"));
        // The rounded ends belong to whichever segment stands outermost on that side.
        const bool first = (button == m_arabic) != rightToLeft;
        button->setProperty("segment", first ? QStringLiteral("first") : QStringLiteral("last"));
        group->addButton(button);
        segments->addWidget(button);
    }
    segments->addStretch(1);
    connect(m_arabic, &QPushButton::clicked, this, [this] { select(QStringLiteral("ar")); });
    connect(m_english, &QPushButton::clicked, this, [this] { select(QStringLiteral("en")); });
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
        m_chosen = supportedLocaleFor(m_selected);
        accept();
    });
    actions->addWidget(m_cancel);
    actions->addWidget(m_print);
    column->addLayout(actions);

    select(m_selected);
}

QPushButton* ReportLanguageDialog::segment(const QString& code) const
{
    return code == QLatin1String("ar") ? m_arabic : m_english;
}

void ReportLanguageDialog::select(const QString& code)
{
    m_selected = code;
    m_arabic->setChecked(code == QLatin1String("ar"));
    m_english->setChecked(code == QLatin1String("en"));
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
