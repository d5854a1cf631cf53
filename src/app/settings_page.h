#pragma once

#include "base/app_container.h"

#include <QWidget>

#include <array>

#include <QCoro/QCoroTask>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brenvik {

class LanguageSegments;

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
    QLineEdit* shopField(int index) const { return m_fields[index]; }
    QPushButton* saveButton() const { return m_save; }

    // Stores the four fields, trimmed, as the shop profile; "Saved" follows
    // when it worked and the page is still there.
    QCoro::Task<void> save();

private:
    void addShopSection(QVBoxLayout* column);
    void fillShopFields();
    void addDisplaySection(QVBoxLayout* column);
    void addPermissionsSection(QVBoxLayout* column);
    void addVersionTile(QVBoxLayout* column);

    AppContainer& m_container;
    std::array<QLineEdit*, 4> m_fields {};
    QPushButton* m_save = nullptr;
    bool m_filled = false;
    ToggleSwitch* m_darkMode = nullptr;
    LanguageSegments* m_language = nullptr;
    ToggleSwitch* m_meter = nullptr;
    // Read once, when the page is created.
    bool m_isAdmin = false;
};

} // namespace brenvik
