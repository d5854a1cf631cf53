#include "base/app_localizations.h"

#include "base/locale_codes.h"
#include "base/plural_rules.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QHash>

namespace brenvik {

using namespace Qt::Literals::StringLiterals;

namespace {

using Forms = PluralForms;

QString counted(const AppLocalizations& l, std::int64_t count, const Forms& english, const Forms& arabic)
{
    return l.isArabic() ? pluralText(true, count, arabic) : pluralText(false, count, english);
}

QLocale& currentLocaleCell()
{
    static QLocale locale(QLocale::Arabic);
    return locale;
}

bool& currentIsArabicCell()
{
    static bool arabic = true;
    return arabic;
}

const ArabicLocalizations& arabicCatalogue()
{
    static const ArabicLocalizations catalogue;
    return catalogue;
}

const EnglishLocalizations& englishCatalogue()
{
    static const EnglishLocalizations catalogue;
    return catalogue;
}

// ISO 639 codes that were withdrawn and replaced; a locale may still carry one.
QString canonicalLanguageCode(const QLocale& locale)
{
    QString code = QLocale::languageToCode(locale.language());
    static const QHash<QString, QString> replaced = {
        {QStringLiteral("iw"), QStringLiteral("he")}, {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    return replaced.value(code, code);
}

} // namespace

QString AppLocalizations::joinNames(const QStringList& names) const
{
    return names.join(m_arabic ? QStringLiteral("، ") : QStringLiteral(", "));
}

QString AppLocalizations::itemCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.zero = u"no items"_s, .one = u"1 item"_s, .other = u"%1 items"_s},
                   {.zero = u"لا عناصر"_s, .one = u"عنصر واحد"_s, .two = u"عنصران"_s, .few = u"%1 عناصر"_s,
                    .many = u"%1 عنصراً"_s, .other = u"%1 عنصر"_s});
}

QString AppLocalizations::minuteCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.one = u"1 minute"_s, .other = u"%1 minutes"_s},
                   {.one = u"دقيقة واحدة"_s, .two = u"دقيقتان"_s, .few = u"%1 دقائق"_s, .many = u"%1 دقيقة"_s,
                    .other = u"%1 دقيقة"_s});
}

QString AppLocalizations::channelNetworksMessage(std::int64_t count, std::int64_t channel) const
{
    QString text = m_arabic ? selectPluralForm(true, count,
                                               {.two = u"القناة %2 (شبكتان)"_s, .few = u"القناة %2 (%1 شبكات)"_s,
                                                .other = u"القناة %2 (%1 شبكة)"_s})
                            : QStringLiteral("channel %2 (%1 networks)");
    return text.replace(QStringLiteral("%2"), QString::number(channel)).replace(QStringLiteral("%1"), QString::number(count));
}

QString AppLocalizations::autoDeleteDaysMessage(std::int64_t days) const
{
    return counted(*this, days, {.one = u"auto-deleted in 1 day"_s, .other = u"auto-deleted in %1 days"_s},
                   {.one = u"يُحذف تلقائياً بعد يوم واحد"_s, .two = u"يُحذف تلقائياً بعد يومين"_s,
                    .few = u"يُحذف تلقائياً بعد %1 أيام"_s, .many = u"يُحذف تلقائياً بعد %1 يوماً"_s,
                    .other = u"يُحذف تلقائياً بعد %1 يوم"_s});
}

QString AppLocalizations::fileCountWithSizeMessage(std::int64_t count, const QString& sizeText) const
{
    return counted(*this, count, {.one = u"1 file"_s, .other = u"%1 files"_s},
                   {.one = u"ملف واحد"_s, .two = u"ملفان"_s, .few = u"%1 ملفات"_s, .many = u"%1 ملفاً"_s,
                    .other = u"%1 ملف"_s})
        + QStringLiteral(" · ") + sizeText;
}

QString AppLocalizations::passwordlessNetworksMessage(std::int64_t count, const QString& names) const
{
    if (m_arabic) {
        return pluralText(true, count,
                          {.one = u"شبكة محمية صُدِّرت بلا كلمة سرها"_s, .two = u"شبكتان محميتان صُدِّرتا بلا كلمة سر"_s,
                           .few = u"%1 شبكات محمية صُدِّرت بلا كلمة سر"_s, .many = u"%1 شبكة محمية صُدِّرت بلا كلمة سر"_s,
                           .other = u"%1 شبكة محمية صُدِّرت بلا كلمة سر"_s})
            + QStringLiteral(" (") + names + QStringLiteral(") — أعد الحفظ بصلاحيات المسؤول أو دوّنها يدوياً قبل الفورمات.");
    }
    return pluralText(false, count,
                      {.one = u"1 secured network was exported without its password"_s,
                       .other = u"%1 secured networks were exported without their passwords"_s})
        + QStringLiteral(" (") + names + QStringLiteral(") — save again as administrator or write them down before formatting.");
}

QString AppLocalizations::networksNotExportedMessage(std::int64_t count) const
{
    return counted(*this, count, {.one = u"1 network was not exported"_s, .other = u"%1 networks were not exported"_s},
                   {.one = u"لم تُصدَّر شبكة واحدة"_s, .two = u"لم تُصدَّر شبكتان"_s, .few = u"لم تُصدَّر %1 شبكات"_s,
                    .many = u"لم تُصدَّر %1 شبكة"_s, .other = u"لم تُصدَّر %1 شبكة"_s});
}

QString AppLocalizations::cycleCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.one = u"1 cycle"_s, .other = u"%1 cycles"_s},
                   {.one = u"دورة واحدة"_s, .two = u"دورتان"_s, .few = u"%1 دورات"_s, .many = u"%1 دورة"_s,
                    .other = u"%1 دورة"_s});
}

QString AppLocalizations::otherItemsMessage(std::int64_t count) const
{
    return counted(*this, count, {.one = u"Other (1 item)"_s, .other = u"Other (%1 items)"_s},
                   {.one = u"أخرى (عنصر واحد)"_s, .two = u"أخرى (عنصران)"_s, .few = u"أخرى (%1 عناصر)"_s,
                    .many = u"أخرى (%1 عنصراً)"_s, .other = u"أخرى (%1 عنصر)"_s});
}

QString AppLocalizations::pendingUpdatesMessage(std::int64_t count) const
{
    if (m_arabic) {
        return pluralText(true, count,
                          {.one = u"تحديث واحد معلّق"_s, .two = u"تحديثان معلّقان"_s, .few = u"%1 تحديثات معلّقة"_s,
                           .many = u"%1 تحديثاً معلّقاً"_s, .other = u"%1 تحديث معلّق"_s})
            + QStringLiteral(" — يُنصح بالتثبيت من الإعدادات");
    }
    return pluralText(false, count, {.one = u"1 pending update"_s, .other = u"%1 pending updates"_s})
        + QStringLiteral(" — installing from Settings is recommended");
}

QString AppLocalizations::monthCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.one = u"1 month"_s, .other = u"%1 months"_s},
                   {.one = u"شهر واحد"_s, .two = u"شهرين"_s, .few = u"%1 أشهر"_s, .many = u"%1 شهراً"_s,
                    .other = u"%1 شهر"_s});
}

QString AppLocalizations::passCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.one = u"1 pass"_s, .other = u"%1 passes"_s},
                   {.one = u"تمريرة واحدة"_s, .two = u"تمريرتين"_s, .few = u"%1 تمريرات"_s, .many = u"%1 تمريرة"_s,
                    .other = u"%1 تمريرة"_s});
}

QString AppLocalizations::batteryCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.other = u"%1 batteries in this device"_s},
                   {.two = u"بطاريتان في الجهاز"_s, .few = u"%1 بطاريات في الجهاز"_s, .many = u"%1 بطارية في الجهاز"_s,
                    .other = u"%1 بطارية في الجهاز"_s});
}

QString AppLocalizations::runCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.one = u"1 run"_s, .other = u"%1 runs"_s},
                   {.one = u"عملية واحدة"_s, .two = u"عمليتان"_s, .few = u"%1 عمليات"_s, .many = u"%1 عملية"_s,
                    .other = u"%1 عملية"_s});
}

QString AppLocalizations::fileCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.zero = u"no files"_s, .one = u"1 file"_s, .other = u"%1 files"_s},
                   {.zero = u"لا ملفات"_s, .one = u"ملف واحد"_s, .two = u"ملفان"_s, .few = u"%1 ملفات"_s,
                    .many = u"%1 ملفاً"_s, .other = u"%1 ملف"_s});
}

// Arabic keeps one form for every count here, as the uninstaller's texts do.
QString AppLocalizations::programCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.one = u"1 program"_s, .other = u"%1 programs"_s}, {.other = u"%1 برنامج"_s});
}

QString AppLocalizations::leftoverCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.one = u"1 leftover"_s, .other = u"%1 leftovers"_s}, {.other = u"%1 بقايا"_s});
}

QString AppLocalizations::slotCountMessage(std::int64_t count) const
{
    return counted(*this, count, {.other = u"of %1 slots"_s},
                   {.one = u"من أصل منفذ واحد"_s, .two = u"من أصل منفذين"_s, .few = u"من أصل %1 منافذ"_s,
                    .many = u"من أصل %1 منفذاً"_s, .other = u"من أصل %1 منفذ"_s});
}

QString AppLocalizations::incompleteNumbersMessage(std::int64_t count) const
{
    return counted(*this, count,
                   {.one = u"The numbers are incomplete: Windows refused to read 1 item"_s,
                    .other = u"The numbers are incomplete: Windows refused to read %1 items"_s},
                   {.one = u"الأرقام ناقصة: عنصر واحد رفض ويندوز قراءته"_s,
                    .two = u"الأرقام ناقصة: عنصران رفض ويندوز قراءتهما"_s,
                    .few = u"الأرقام ناقصة: %1 عناصر رفض ويندوز قراءتها"_s,
                    .many = u"الأرقام ناقصة: %1 عنصراً رفض ويندوز قراءتها"_s,
                    .other = u"الأرقام ناقصة: %1 عنصر رفض ويندوز قراءتها"_s});
}

const AppLocalizations& lookupAppLocalizations(const QLocale& locale)
{
    const QString code = canonicalLanguageCode(locale);
    if (code == QLatin1String("ar")) {
        return arabicCatalogue();
    }
    if (code == QLatin1String("en")) {
        return englishCatalogue();
    }
    throw UnsupportedLocaleError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This is likely a fault of "
                       "the tool that generated the catalogue; please report it with the steps that led here.")
            .arg(locale.bcp47Name())
            .toStdString());
}

bool AppLocalizationsDelegate::isSupported(const QLocale& locale)
{
    const QString code = canonicalLanguageCode(locale);
    return code == QLatin1String("ar") || code == QLatin1String("en");
}

QLocale currentLocale()
{
    return currentLocaleCell();
}

const AppLocalizations& currentAppLocalizations()
{
    if (currentIsArabicCell()) {
        return arabicCatalogue();
    }
    return englishCatalogue();
}

void applyLocale(const QString& code)
{
    const QString supported = supportedLocaleFor(code);
    currentLocaleCell() = QLocale(supported);
    currentIsArabicCell() = supported == QLatin1String("ar");
}

const AppLocalizations& localizationOf(const QObject* context)
{
    const QObject* node = context;
    while (node != nullptr) {
        const QVariant stated = node->property(kWindowLocaleProperty);
        if (stated.isValid()) {
            return lookupAppLocalizations(QLocale(supportedLocaleFor(stated.toString())));
        }
        node = node->parent();
    }
    return currentAppLocalizations();
}

} // namespace brenvik
