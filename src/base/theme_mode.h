#pragma once

#include "base/app_container.h"
#include "base/holder.h"

#include <QCoro/QCoroTask>

namespace brenvik {

enum class ThemeMode { light, dark };

// The light or dark theme, stored under theme_mode. Starts light and loads the
// stored choice in the background right after it is created.
class ThemeModeNotifier : public Holder {
    Q_OBJECT
public:
    explicit ThemeModeNotifier(AppContainer& container);

    ThemeMode mode() const { return m_mode; }
    bool isDark() const { return m_mode == ThemeMode::dark; }

    // Only the exact stored text "dark" switches to dark; anything else,
    // nothing stored or a failed read leaves the mode as it is.
    QCoro::Task<void> load();

    // Flips the mode at once and stores it without waiting; a failed write is
    // silent and only loses the choice for the next start.
    void toggle();

private:
    void setMode(ThemeMode mode);

    AppContainer& m_container;
    ThemeMode m_mode = ThemeMode::light;
};

inline const HolderDef<ThemeModeNotifier> themeModeHolder {
    "themeMode", [](AppContainer& c) { return std::make_unique<ThemeModeNotifier>(c); }};

} // namespace brenvik
