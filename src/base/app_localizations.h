#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <stdexcept>

class QObject;

namespace brenvik {

// The message catalogue. Every plain message is declared once, with its English
// and Arabic texts side by side, in the messages file of the subsystem that shows
// it (src/<folder>/<folder>_messages.def). A message missing one of its two texts
// does not compile.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // "ar" or "en".
    QString localeName() const { return m_arabic ? QStringLiteral("ar") : QStringLiteral("en"); }
    bool isArabic() const { return m_arabic; }

#define BRENVIK_MSG(name, english, arabic) QString name() const;
#include "base/app_messages.def"
#include "ui_kit/ui_kit_messages.def"
#include "system/system_messages.def"
#include "scan/scan_messages.def"
#include "history/history_messages.def"
#include "hwtest/hwtest_messages.def"
#include "network/network_messages.def"
#include "cleanup/cleanup_messages.def"
#include "programs/programs_messages.def"
#include "rescue/rescue_messages.def"
#include "rescue/rescue_restore_messages.def"
#undef BRENVIK_MSG

    // Counted messages: the wording follows the count by the language's plural rules.
    QString itemCountMessage(std::int64_t count) const;
    QString minuteCountMessage(std::int64_t count) const;
    QString channelNetworksMessage(std::int64_t count, std::int64_t channel) const;
    QString autoDeleteDaysMessage(std::int64_t days) const;
    QString fileCountWithSizeMessage(std::int64_t count, const QString& sizeText) const;
    QString passwordlessNetworksMessage(std::int64_t count, const QString& names) const;
    QString networksNotExportedMessage(std::int64_t count) const;
    QString cycleCountMessage(std::int64_t count) const;
    QString otherItemsMessage(std::int64_t count) const;
    QString pendingUpdatesMessage(std::int64_t count) const;
    QString monthCountMessage(std::int64_t count) const;
    QString passCountMessage(std::int64_t count) const;
    QString batteryCountMessage(std::int64_t count) const;
    QString runCountMessage(std::int64_t count) const;
    QString fileCountMessage(std::int64_t count) const;
    QString incompleteNumbersMessage(std::int64_t count) const;
    QString slotCountMessage(std::int64_t count) const;
    QString programCountMessage(std::int64_t count) const;
    QString leftoverCountMessage(std::int64_t count) const;

    // Joins a list of names the way the language writes lists (", " or "، ").
    QString joinNames(const QStringList& names) const;

protected:
    explicit AppLocalizations(bool arabic) : m_arabic(arabic) {}

private:
    bool m_arabic;
};

class ArabicLocalizations final : public AppLocalizations {
public:
    ArabicLocalizations() : AppLocalizations(true) {}
};

class EnglishLocalizations final : public AppLocalizations {
public:
    EnglishLocalizations() : AppLocalizations(false) {}
};

class UnsupportedLocaleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The catalogue of a locale, chosen by its language code alone. Throws
// UnsupportedLocaleError for a language other than Arabic and English.
const AppLocalizations& lookupAppLocalizations(const QLocale& locale);

// The loader the user interface asks for the catalogue of its locale.
struct AppLocalizationsDelegate {
    static bool isSupported(const QLocale& locale);
    static const AppLocalizations& load(const QLocale& locale) { return lookupAppLocalizations(locale); }
    static bool shouldReload() { return false; }
};

// The process-wide current locale and catalogue: Arabic until start-up applies
// the chosen language. Read and replaced on the user-interface thread only.
QLocale currentLocale();
const AppLocalizations& currentAppLocalizations();

// Replaces the process-wide locale and catalogue together; a code naming no
// supported language gives Arabic.
void applyLocale(const QString& code);

// The catalogue of the screen that holds `context`: the language its window was
// last given, else the process-wide current catalogue.
const AppLocalizations& localizationOf(const QObject* context);

// The dynamic property through which a window states its language.
inline constexpr const char* kWindowLocaleProperty = "brenvikLocale";

} // namespace brenvik
