#include "base/app_localizations.h"

// The plain messages: each returns its stored text in the catalogue's language.
namespace brenvik {

#define BRENVIK_MSG(name, english, arabic) \
    QString AppLocalizations::name() const { return isArabic() ? QStringLiteral(arabic) : QStringLiteral(english); }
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

} // namespace brenvik
