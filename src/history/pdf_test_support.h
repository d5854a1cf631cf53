#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace brenvik::testing {

// A program's standard output; a failure to run or a non-zero exit fails the test.
QString run(const QString& program, const QStringList& arguments);

// build/report-samples: the documents the tests write, kept to be looked at.
QString samplesFolder();
// Writes the bytes there as NAME.pdf and returns the path.
QString writeSample(const QString& name, const QByteArray& pdf);

// pdftotext's reading of the file; left-to-right marks carry no glyph and
// poppler drops them.
QString pdfText(const QString& path);

// The document's words in reading order: presentation forms folded back to
// letters, the direction embeddings poppler adds around right-to-left lines
// removed and every run of white space made one blank.
QString flatText(const QString& path);

// Poppler guesses the blanks of Arabic lines from glyph gaps, so texts are
// compared without them.
bool containsWords(const QString& text, const QString& words);

// Every font of the file with its embedded flag: "Tajawal-Bold yes".
QStringList pdfFonts(const QString& path);

struct WordBox {
    QString text;
    QRectF box;
    int page;
};

// Every word of the file with its box in points, from pdftotext -bbox.
std::vector<WordBox> wordBoxes(const QString& path);

// One page drawn at `dpi` dots per inch (72: one pixel a point), kept beside the PDF.
QImage pageImage(const QString& pdf, int page, int dpi);

} // namespace brenvik::testing
