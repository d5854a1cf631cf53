#pragma once

#include <QString>
#include <Qt>

namespace brenvik {

class AppLocalizations;

// Whether a locale's language ("ar", "en", ...) is written right to left.
bool isRightToLeft(const QString& locale);

// The language of one printed document, which may differ from the interface
// language, and how its texts are fenced so that Latin runs keep their order
// inside right-to-left paragraphs.
class DocumentLocale {
public:
    explicit DocumentLocale(const QString& locale);

    const AppLocalizations& catalogue() const { return *m_catalogue; }
    Qt::LayoutDirection textDirection() const { return m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight; }
    bool isRightToLeft() const { return m_rightToLeft; }

    // Right to left: every Latin run between two left-to-right marks, the Arabic
    // degree sign turned into "°C" first so that a temperature stays one run.
    QString wrapLatinRuns(const QString& text) const;
    // Right to left: the whole text as one left-to-right run.
    QString wrapLtr(const QString& text) const;
    // Table cells: a text without Arabic letters is fenced whole, a mixed one
    // run by run, an already fenced one is left alone.
    QString fenceCell(const QString& text) const;

    Qt::Alignment textAlign() const;
    Qt::Alignment cellAlignment() const;

private:
    const AppLocalizations* m_catalogue;
    bool m_rightToLeft;
};

} // namespace brenvik
