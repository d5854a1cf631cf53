#include "history/document_fonts.h"

#include "system/probe_errors.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>
#include <optional>

namespace brenvik {

namespace {

struct FontFile {
    QByteArray data;
    QString error;
    bool missing = false;
};

FontFile readFontFile(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        return { {}, path, true };
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return { {}, path + QStringLiteral(": ") + file.errorString(), false };
    }
    return { file.readAll(), {}, false };
}

struct ReadTheme {
    FontFile base;
    FontFile bold;
    std::optional<QByteArray> symbols;
};

ReadTheme readTheme(const QString& fontFolder, const QString& windowsFolder)
{
    ReadTheme theme { readFontFile(QDir(fontFolder).filePath(QStringLiteral("Tajawal-Regular.ttf"))),
        readFontFile(QDir(fontFolder).filePath(QStringLiteral("Tajawal-Bold.ttf"))), std::nullopt };
    FontFile symbols = readFontFile(QDir(windowsFolder).filePath(QStringLiteral("Fonts/seguisym.ttf")));
    if (symbols.error.isEmpty() && !symbols.data.isEmpty()) {
        theme.symbols = std::move(symbols.data);
    }
    return theme;
}

QByteArray takeFont(FontFile& file)
{
    if (file.missing) {
        throw PathNotFoundError("document font missing: " + file.error.toStdString());
    }
    if (!file.error.isEmpty()) {
        throw FileSystemError("document font unreadable: " + file.error.toStdString());
    }
    return std::move(file.data);
}

} // namespace

QCoro::Task<DocumentTheme> loadDocumentFonts(QString programFolder)
{
    const QString fontFolder = QDir(programFolder).filePath(QStringLiteral("assets/fonts"));
    const QString windowsFolder = qEnvironmentVariable("WINDIR", QStringLiteral("C:\\Windows"));
    ReadTheme read = co_await QtConcurrent::run(readTheme, fontFolder, windowsFolder);
    DocumentTheme theme;
    theme.baseFont = takeFont(read.base);
    theme.boldFont = takeFont(read.bold);
    if (read.symbols) {
        theme.fallbackFonts.push_back(std::move(*read.symbols));
    }
    co_return theme;
}

namespace {

// The family of a font file's contents, registered with the font database on
// first use and kept for the process: every document writes with the same
// few files, and each registration makes Qt rebuild its font lists.
std::optional<QString> registeredFamily(const QByteArray& data)
{
    static std::mutex lock;
    static QHash<QByteArray, QString> families;
    const std::lock_guard guard(lock);
    if (const auto known = families.constFind(data); known != families.constEnd()) {
        return *known;
    }
    const int id = QFontDatabase::addApplicationFontFromData(data);
    const QStringList found = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (found.isEmpty()) {
        if (id >= 0) {
            QFontDatabase::removeApplicationFont(id);
        }
        return std::nullopt;
    }
    families.insert(data, found.first());
    return found.first();
}

} // namespace

DocumentFonts::DocumentFonts(const DocumentTheme& theme)
{
    const auto add = [this](const QByteArray& data, bool required) {
        const std::optional<QString> family = registeredFamily(data);
        if (!family) {
            if (required) {
                throw FormatError("document font could not be loaded");
            }
            return;
        }
        if (!m_families.contains(*family)) {
            m_families << *family;
        }
    };
    add(theme.baseFont, true);
    add(theme.boldFont, true);
    for (const QByteArray& fallback : theme.fallbackFonts) {
        add(fallback, false);
    }
}

QFont DocumentFonts::font(qreal points, bool bold) const
{
    QFont font;
    font.setFamilies(m_families);
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Unhinted outlines keep advances exact at every device resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Only the theme's fonts are used: with no fallback font, glyphs Tajawal
    // lacks are not borrowed from other fonts of the system (the invisible
    // direction marks would otherwise embed one).
    if (m_families.size() == 1) {
        font.setStyleStrategy(QFont::NoFontMerging);
    }
    return font;
}

} // namespace brenvik
