#include "history/document_blocks.h"

#include "base/app_localizations.h"
#include "history/document_locale.h"
#include "history/document_palette.h"
#include "history/shop_letterhead.h"

namespace brenvik {

DocumentCell textCell(const QString& text, DocumentTextStyle style, Qt::Alignment alignment, DocumentCell::Width width)
{
    DocumentCell c;
    c.text = text;
    c.style = style;
    c.alignment = alignment;
    c.width = width;
    return c;
}

DocumentRow paragraph(const QString& text, DocumentTextStyle style, Qt::Alignment alignment)
{
    return DocumentRow { { textCell(text, style, alignment) }, 0, 0, std::nullopt, std::nullopt };
}

Qt::Alignment endAlignment(const DocumentLocale& locale)
{
    return Qt::AlignAbsolute | (locale.isRightToLeft() ? Qt::AlignLeft : Qt::AlignRight);
}

QString printedPhone(const DocumentLocale& locale, const QString& phone)
{
    return locale.fenceCell(phone);
}

std::vector<DocumentBlock> letterheadFooter(const DocumentLocale& locale, const ShopLetterhead& letterhead, int page, int pageCount)
{
    const AppLocalizations& l = locale.catalogue();
    const DocumentTextStyle style { 8, false, DocumentPalette::grey };
    const auto pageText = [&](int x, int y) {
        return locale.wrapLatinRuns(l.documentPageWord() + QString::number(x) + l.documentPageOf() + QString::number(y));
    };
    DocumentCell text = textCell(
        locale.wrapLatinRuns(letterhead.footerText.isEmpty() ? l.reportIssuedBy() : letterhead.footerText), style, locale.textAlign());
    text.maxLines = 2;
    DocumentCell number = textCell(pageText(page, pageCount), style, endAlignment(locale), DocumentCell::Width::natural);
    // Wide enough for any page count, so every page's footer is equally tall.
    number.sizingText = pageText(9999, 9999);
    std::vector<DocumentBlock> blocks;
    appendBlock(blocks, DocumentRule { 0.5, DocumentPalette::lineGrey });
    appendBlock(blocks, DocumentRow { { text, number }, 0, 0, std::nullopt, std::nullopt });
    return blocks;
}

} // namespace brenvik
