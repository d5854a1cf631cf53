#include "history/pdf_test_support.h"

#include "testing/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace brenvik::testing {

using namespace Qt::Literals::StringLiterals;

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString samplesFolder()
{
    const QString folder = QDir(binDir()).absoluteFilePath(u"../report-samples"_s);
    QDir().mkpath(folder);
    return folder;
}

QString writeSample(const QString& name, const QByteArray& pdf)
{
    const QString path = samplesFolder() + u"/"_s + name + u".pdf"_s;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    return path;
}

QString pdfText(const QString& path)
{
    return run(u"pdftotext"_s, { u"-enc"_s, u"UTF-8"_s, path, u"-"_s });
}

QString flatText(const QString& path)
{
    static const QRegularExpression embeddings(u"[\\x{202A}-\\x{202E}]"_s);
    return pdfText(path).normalized(QString::NormalizationForm_KC).remove(embeddings).simplified();
}

bool containsWords(const QString& text, const QString& words)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    return QString(text).remove(blanks).contains(QString(words).remove(blanks));
}

QStringList pdfFonts(const QString& path)
{
    QStringList fonts;
    const QStringList lines = run(u"pdffonts"_s, { path }).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2)) {
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        // name type [type] encoding emb sub uni object ID
        const QString name = columns.first();
        fonts << name.mid(name.indexOf(u'+') + 1) + u" "_s + columns.at(columns.size() - 5);
    }
    return fonts;
}

std::vector<WordBox> wordBoxes(const QString& path)
{
    std::vector<WordBox> words;
    static const QRegularExpression page(u"<page "_s);
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    int pageNumber = 0;
    for (const QString& line : run(u"pdftotext"_s, { u"-bbox"_s, path, u"-"_s }).split(u'\n')) {
        if (line.contains(page)) {
            ++pageNumber;
        }
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch()) {
            words.push_back({ m.captured(5),
                QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                pageNumber });
        }
    }
    return words;
}

QImage pageImage(const QString& pdf, int page, int dpi)
{
    const QString stem = pdf.chopped(4) + u"-page%1-%2dpi"_s.arg(page).arg(dpi);
    const QString number = QString::number(page);
    run(u"pdftoppm"_s,
        { u"-r"_s, QString::number(dpi), u"-f"_s, number, u"-l"_s, number, u"-png"_s, u"-singlefile"_s, pdf, stem });
    return QImage(stem + u".png"_s);
}

} // namespace brenvik::testing
