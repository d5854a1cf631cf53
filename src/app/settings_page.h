#pragma once

#include "base/app_container.h"

#include <QWidget>

#include <array>
#include <optional>

#include <QCoro/QCoroTask>

class QLabel;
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

    QLineEdit* passphraseField() const { return m_passphrase; }
    QPushButton* setPassphraseButton() const { return m_setPassphrase; }
    QPushButton* defaultPassphraseButton() const { return m_defaultPassphrase; }
    QLabel* passphraseState() const { return m_passphraseState; }
    // Stores the typed pass phrase, trimmed, and empties the field.
    QCoro::Task<void> setPassphrase();
    // Stores the empty phrase, which puts the built-in default back in force.
    QCoro::Task<void> useDefaultPassphrase();

private:
    void addShopSection(QVBoxLayout* column);
    void fillShopFields();
    void addDisplaySection(QVBoxLayout* column);
    void addPermissionsSection(QVBoxLayout* column);
    void addRescueSection(QVBoxLayout* column);
    QCoro::Task<void> readPassphraseState();
    QCoro::Task<void> storePassphrase(QString phrase);
    void showPassphraseState();
    void addVersionTile(QVBoxLayout* column);

    AppContainer& m_container;
    std::array<QLineEdit*, 4> m_fields {};
    QPushButton* m_save = nullptr;
    bool m_filled = false;
    ToggleSwitch* m_darkMode = nullptr;
    LanguageSegments* m_language = nullptr;
    ToggleSwitch* m_meter = nullptr;
    QLineEdit* m_passphrase = nullptr;
    QPushButton* m_setPassphrase = nullptr;
    QPushButton* m_defaultPassphrase = nullptr;
    QLabel* m_passphraseState = nullptr;
    // Whether a phrase of the shop's own is stored; none until read (or when
    // the settings could not be read).
    std::optional<bool> m_ownPassphrase;
    // Read once, when the page is created.
    bool m_isAdmin = false;
};

} // namespace brenvik
