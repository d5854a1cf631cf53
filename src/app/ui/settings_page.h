#pragma once

#include "app/app_container.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brenvik {

class ToggleSwitch;

// The fifth branch: shop details, theme, language, the floating meter,
// permissions and the version.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(AppContainer& container, QWidget* parent = nullptr);

    ToggleSwitch* darkModeSwitch() const { return m_darkMode; }
    QPushButton* languageSegment(const QString& code) const;
    ToggleSwitch* floatingMeterSwitch() const { return m_meter; }

private:
    void addDisplaySection(QVBoxLayout* column);
    void addVersionTile(QVBoxLayout* column);

    AppContainer& m_container;
    ToggleSwitch* m_darkMode = nullptr;
    QPushButton* m_arabic = nullptr;
    QPushButton* m_english = nullptr;
    ToggleSwitch* m_meter = nullptr;
};

} // namespace brenvik
