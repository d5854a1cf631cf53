#include "history/document_locale.h"

#include "base/app_localizations.h"
#include "base/locale_codes.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace brenvik {

namespace {

const QChar kLeftToRightMark(0x200E);

QString withLatinDegrees(QString text)
{
    return text.replace(QStringLiteral("°م"), QStringLiteral("°C"));
}

bool hasArabicLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

} // namespace

bool isRightToLeft(const QString& locale)
{
    // The language is what comes before any region: "ar_EG" and "ar-SA" are Arabic.
    return localeFromCode(locale) == QStringLiteral("ar");
}

DocumentLocale::DocumentLocale(const QString& locale)
    : m_catalogue(&lookupAppLocalizations(QLocale(supportedLocaleFor(locale))))
    , m_rightToLeft(brenvik::isRightToLeft(m_catalogue->localeName()))
{
}

QString DocumentLocale::wrapLatinRuns(const QString& text) const
{
    if (!m_rightToLeft) {
        return text;
    }
    // A run starts on a Latin letter or digit (after opening brackets or quotes)
    // and ends on one, or on "%", "°", a closing bracket or a quote.
    static const QRegularExpression latinRun(
        QStringLiteral(R"run([("]*[A-Za-z0-9][A-Za-z0-9 .,:%°×/+\-()"@]*[A-Za-z0-9%°)"]|[("]*[A-Za-z0-9][)"]*)run"));
    const QString source = withLatinDegrees(text);
    QString fenced;
    fenced.reserve(source.size() + 8);
    qsizetype copied = 0;
    for (auto it = latinRun.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        fenced += QStringView(source).mid(copied, match.capturedStart() - copied);
        fenced += kLeftToRightMark;
        fenced += match.capturedView();
        fenced += kLeftToRightMark;
        copied = match.capturedEnd();
    }
    fenced += QStringView(source).mid(copied);
    return fenced;
}

QString DocumentLocale::wrapLtr(const QString& text) const
{
    if (!m_rightToLeft) {
        return text;
    }
    return kLeftToRightMark + withLatinDegrees(text) + kLeftToRightMark;
}

QString DocumentLocale::fenceCell(const QString& text) const
{
    if (!m_rightToLeft || text.startsWith(kLeftToRightMark)) {
        return text;
    }
    return hasArabicLetter(text) ? wrapLatinRuns(text) : wrapLtr(text);
}

Qt::Alignment DocumentLocale::textAlign() const
{
    return Qt::AlignAbsolute | (m_rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

Qt::Alignment DocumentLocale::cellAlignment() const
{
    return textAlign() | Qt::AlignVCenter;
}

} // namespace brenvik
