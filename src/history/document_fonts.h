#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

namespace brenvik {

// The fonts one document is written with, as TrueType file contents: the
// regular and bold Tajawal shipped with the program and, where Windows has it,
// its symbol font for characters Tajawal lacks.
struct DocumentTheme {
    QByteArray baseFont;
    QByteArray boldFont;
    std::vector<QByteArray> fallbackFonts;
};

// Reads the theme from "assets/fonts" under `programFolder`, anew for every
// document. A missing or unreadable Tajawal file throws PathNotFoundError or
// FileSystemError; a missing symbol font only leaves the fallback list empty.
QCoro::Task<DocumentTheme> loadDocumentFonts(QString programFolder = QCoreApplication::applicationDirPath());

// The theme's fonts as the font database knows them; every font the document
// draws with comes from here, so the PDF embeds them. A font file is made
// known once and stays known for the rest of the run.
class DocumentFonts {
public:
    // Throws FormatError when a font file is no usable font.
    explicit DocumentFonts(const DocumentTheme& theme);

    QFont font(qreal points, bool bold) const;

private:
    QStringList m_families;
};

} // namespace brenvik
