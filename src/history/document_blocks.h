#pragma once

#include "history/document_layout.h"

#include <QString>
#include <Qt>

#include <vector>

namespace brenvik {

class DocumentLocale;
struct ShopLetterhead;

// A text cell; `width` says how much of the row it takes.
DocumentCell textCell(const QString& text, DocumentTextStyle style, Qt::Alignment alignment,
    DocumentCell::Width width = DocumentCell::Width::rest);

// One text across the content width.
DocumentRow paragraph(const QString& text, DocumentTextStyle style, Qt::Alignment alignment);

// The end edge of the document's direction, as an absolute side.
Qt::Alignment endAlignment(const DocumentLocale& locale);

// The shop's phone as printed: fenced as a whole, since a Latin run cannot
// begin with "+" and "+966 55 123 4567" would otherwise print its plus after
// the number.
QString printedPhone(const DocumentLocale& locale, const QString& phone);

// The foot of every page: the shop's footer text, or "Issued by Brenvik"
// without one, and "Page X of Y".
std::vector<DocumentBlock> letterheadFooter(const DocumentLocale& locale, const ShopLetterhead& letterhead, int page, int pageCount);

} // namespace brenvik
