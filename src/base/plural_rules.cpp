#include "base/plural_rules.h"

namespace brenvik {

PluralCategory arabicPluralCategory(std::int64_t count)
{
    if (count == 0) {
        return PluralCategory::zero;
    }
    if (count == 1) {
        return PluralCategory::one;
    }
    if (count == 2) {
        return PluralCategory::two;
    }
    const std::int64_t rest = count % 100;
    if (rest >= 3 && rest <= 10) {
        return PluralCategory::few;
    }
    if (rest >= 11 && rest <= 99) {
        return PluralCategory::many;
    }
    return PluralCategory::other;
}

PluralCategory englishPluralCategory(std::int64_t count)
{
    return count == 1 ? PluralCategory::one : PluralCategory::other;
}

const QString& selectPluralForm(bool arabic, std::int64_t count, const PluralForms& forms)
{
    if (count == 0 && forms.zero) {
        return *forms.zero;
    }
    if (count == 1 && forms.one) {
        return *forms.one;
    }
    if (count == 2 && forms.two) {
        return *forms.two;
    }
    switch (arabic ? arabicPluralCategory(count) : englishPluralCategory(count)) {
    case PluralCategory::zero:
        return forms.zero ? *forms.zero : forms.other;
    case PluralCategory::one:
        return forms.one ? *forms.one : forms.other;
    case PluralCategory::two:
        if (forms.two) {
            return *forms.two;
        }
        return forms.few ? *forms.few : forms.other;
    case PluralCategory::few:
        return forms.few ? *forms.few : forms.other;
    case PluralCategory::many:
        return forms.many ? *forms.many : forms.other;
    case PluralCategory::other:
        break;
    }
    return forms.other;
}

QString pluralText(bool arabic, std::int64_t count, const PluralForms& forms)
{
    QString text = selectPluralForm(arabic, count, forms);
    return text.replace(QStringLiteral("%1"), QString::number(count));
}

} // namespace brenvik
