#include "app/settings_page.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "base/locale_notifier.h"
#include "base/settings_access.h"
#include "data/settings_store.h"
#include "base/theme_mode.h"
#include "data/shop_profile.h"
#include "network/net_meter_controller.h"
#include "system/elevation.h"
#include "ui_kit/ui/app_bar.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/language_segments.h"
#include "ui_kit/ui/page_column.h"
#include "ui_kit/ui/restart_as_admin_button.h"
#include "ui_kit/ui/screen_text.h"
#include "ui_kit/ui/toggle_switch.h"
#include "ui_kit/ui/transient_message.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

namespace {

// A row of the settings list: leading icon, title and subtitle, trailing control.
struct SettingsTile {
    QWidget* widget;
    IconView* icon;
    ScreenLabel* title;
    ScreenLabel* subtitle;
};

SettingsTile makeTile(Icon icon, QWidget* trailing, QWidget* parent)
{
    auto* tile = new QWidget(parent);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    auto* iconView = new IconView(icon, 24, tile);
    iconView->setColor(ThemeColor::secondaryText);
    row->addWidget(iconView, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = makeLabel(QString(), TextStyle::body, tile);
    auto* subtitle = makeLabel(QString(), TextStyle::secondary, tile);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    if (trailing != nullptr) {
        trailing->setParent(tile);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return {tile, iconView, title, subtitle};
}

ScreenLabel* addSectionHeading(QVBoxLayout* column, QWidget* parent)
{
    auto* heading = makeLabel(QString(), TextStyle::heading, parent);
    column->addSpacing(8);
    column->addWidget(heading);
    return heading;
}

QWidget* makeCard(QWidget* parent, QVBoxLayout** inner)
{
    auto* card = new QFrame(parent);
    setSurface(card, Surface::outlined);
    *inner = new QVBoxLayout(card);
    (*inner)->setContentsMargins(0, 4, 0, 4);
    (*inner)->setSpacing(0);
    return card;
}

} // namespace

SettingsPage::SettingsPage(AppContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_isAdmin(isProcessElevated())
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(&AppLocalizations::settingsTitle, this));
    auto* body = new PageColumn(this);
    column->addWidget(body, 1);

    addShopSection(body->column());
    addDisplaySection(body->column());
    addPermissionsSection(body->column());
    addRescueSection(body->column());
    addVersionTile(body->column());
}

void SettingsPage::addShopSection(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    ScreenLabel* heading = addSectionHeading(column, host);
    ScreenLabel* hint = makeLabel(QString(), TextStyle::secondary, host);
    column->addWidget(hint);

    auto* card = new QFrame(host);
    setSurface(card, Surface::outlined);
    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(6);
    std::array<ScreenLabel*, 4> captions {};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        captions[i] = makeLabel(QString(), TextStyle::small, card);
        m_fields[i] = new QLineEdit(card);
        form->addWidget(captions[i]);
        form->addWidget(m_fields[i]);
        form->addSpacing(6);
    }
    m_save = new QPushButton(card);
    m_save->setProperty("buttonStyle", QStringLiteral("filled"));
    setButtonIcon(m_save, Icon::save, ThemeColor::onPrimary);
    // Save waits for the stored details: the fields start empty, and saving
    // them before they were filled would wipe the shop's details.
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    form->addWidget(m_save, 0, Qt::AlignTrailing);
    column->addWidget(card);

    ShopProfileNotifier& profile = m_container.read(shopProfileHolder);
    connect(&profile, &Holder::changed, this, &SettingsPage::fillShopFields);
    fillShopFields();

    onLanguageChange(card, [=, this] {
        const AppLocalizations& l = localizationOf(this);
        heading->setText(l.settingsShopSection());
        hint->setText(l.settingsShopHint());
        captions[0]->setText(l.settingsShopName());
        captions[1]->setText(l.settingsShopPhone());
        captions[2]->setText(l.settingsShopAddress());
        captions[3]->setText(l.settingsReportFooter());
        m_save->setText(l.settingsSave());
    });
}

// Once per page: later changes of the profile never overwrite what is typed.
void SettingsPage::fillShopFields()
{
    const ShopProfile& profile = m_container.read(shopProfileHolder).state();
    if (m_filled || !profile.loaded) {
        return;
    }
    m_filled = true;
    m_fields[0]->setText(profile.shopName);
    m_fields[1]->setText(profile.phone);
    m_fields[2]->setText(profile.address);
    m_fields[3]->setText(profile.reportFooter);
    m_save->setEnabled(true);
}

QCoro::Task<void> SettingsPage::save()
{
    if (!m_filled) {
        co_return;
    }
    QPointer<SettingsPage> self(this);
    ShopProfileNotifier& profile = m_container.read(shopProfileHolder);
    try {
        co_await profile.save(m_fields[0]->text().trimmed(), m_fields[1]->text().trimmed(), m_fields[2]->text().trimmed(),
                              m_fields[3]->text().trimmed());
    } catch (...) {
        // A failed save shows no confirmation; the held profile is unchanged.
        co_return;
    }
    if (self) {
        showTransientMessage(self, localizationOf(self).settingsSaved());
    }
}

void SettingsPage::addDisplaySection(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    ScreenLabel* heading = addSectionHeading(column, host);
    QVBoxLayout* inner = nullptr;
    QWidget* card = makeCard(host, &inner);

    ThemeModeNotifier& theme = m_container.read(themeModeHolder);
    m_darkMode = new ToggleSwitch;
    m_darkMode->setChecked(theme.isDark());
    // The switch only asks for a flip; the holder decides what it shows.
    connect(m_darkMode, &ToggleSwitch::clicked, &theme, [this, &theme] {
        m_darkMode->setChecked(theme.isDark());
        theme.toggle();
    });
    connect(&theme, &Holder::changed, m_darkMode, [this, &theme] { m_darkMode->setChecked(theme.isDark()); });
    SettingsTile dark = makeTile(Icon::darkMode, m_darkMode, card);
    dark.subtitle->hide();
    inner->addWidget(dark.widget);

    m_language = new LanguageSegments;
    LocaleNotifier& locale = m_container.read(localeHolder);
    connect(m_language, &LanguageSegments::chosen, &locale, [&locale](const QString& code) { locale.setLocale(code); });
    const auto showLocale = [this, &locale] { m_language->setSelected(locale.locale()); };
    showLocale();
    connect(&locale, &Holder::changed, m_language, showLocale);
    SettingsTile language = makeTile(Icon::language, m_language, card);
    inner->addWidget(language.widget);

    m_meter = new ToggleSwitch;
    NetMeterController& meterController = m_container.read(netMeterControllerHolder);
    const auto showMeter = [this, &meterController] {
        m_meter->setChecked(meterController.state().enabled);
        m_meter->setEnabled(meterController.state().ready);
    };
    showMeter();
    connect(&meterController, &Holder::changed, m_meter, showMeter);
    connect(m_meter, &QAbstractButton::clicked, this, [this, &meterController](bool on) {
        // The switch follows the controller, which publishes once it has acted.
        m_meter->setChecked(meterController.state().enabled);
        [[maybe_unused]] QCoro::Task<void> stored = meterController.setEnabled(on);
    });
    SettingsTile meter = makeTile(Icon::speed, m_meter, card);
    inner->addWidget(meter.widget);
    column->addWidget(card);

    onLanguageChange(card, [=, this] {
        const AppLocalizations& l = localizationOf(this);
        heading->setText(l.settingsDisplaySection());
        dark.title->setText(l.settingsDarkMode());
        language.title->setText(l.settingsLanguage());
        language.subtitle->setText(l.settingsLanguageSubtitle());
        meter.title->setText(l.settingsFloatingMeter());
        meter.subtitle->setText(l.settingsFloatingMeterSubtitle());
    });
}

void SettingsPage::addPermissionsSection(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    ScreenLabel* heading = addSectionHeading(column, host);
    QVBoxLayout* inner = nullptr;
    QWidget* card = makeCard(host, &inner);
    SettingsTile tile = makeTile(Icon::adminPanelSettings, m_isAdmin ? nullptr : new RestartAsAdminButton, card);
    if (m_isAdmin) {
        tile.icon->setColor(health::good);
        tile.subtitle->hide();
    }
    inner->addWidget(tile.widget);
    column->addWidget(card);
    onLanguageChange(card, [=, this] {
        const AppLocalizations& l = localizationOf(this);
        heading->setText(l.settingsPermissionsSection());
        tile.title->setText(m_isAdmin ? l.settingsRunningAsAdmin() : l.settingsStandardRights());
        tile.subtitle->setText(l.settingsStandardRightsSubtitle());
    });
}

void SettingsPage::addRescueSection(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    ScreenLabel* heading = addSectionHeading(column, host);
    auto* card = new QFrame(host);
    setSurface(card, Surface::outlined);
    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(6);
    ScreenLabel* caption = makeLabel(QString(), TextStyle::small, card);
    ScreenLabel* hint = makeLabel(QString(), TextStyle::secondary, card);
    hint->setWordWrap(true);
    m_passphraseState = makeLabel(QString(), TextStyle::body, card);
    m_passphraseState->setWordWrap(true);
    // The field only ever takes a new phrase: the stored one is never read
    // into it, so it cannot be shown or copied from here.
    m_passphrase = new QLineEdit(card);
    m_passphrase->setEchoMode(QLineEdit::Password);
    m_setPassphrase = new QPushButton(card);
    m_setPassphrase->setProperty("buttonStyle", QStringLiteral("filled"));
    m_setPassphrase->setEnabled(false);
    m_defaultPassphrase = new QPushButton(card);
    m_defaultPassphrase->setEnabled(false);
    connect(m_passphrase, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_setPassphrase->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_setPassphrase, &QPushButton::clicked, this, [this] { setPassphrase(); });
    connect(m_defaultPassphrase, &QPushButton::clicked, this, [this] { useDefaultPassphrase(); });
    form->addWidget(caption);
    form->addWidget(m_passphrase);
    form->addWidget(hint);
    form->addWidget(m_passphraseState);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_defaultPassphrase);
    buttons->addWidget(m_setPassphrase);
    form->addLayout(buttons);
    column->addWidget(card);

    onLanguageChange(card, [=, this] {
        const AppLocalizations& l = localizationOf(this);
        heading->setText(l.settingsRescueSection());
        caption->setText(l.settingsRescuePassphrase());
        hint->setText(l.settingsRescuePassphraseHint());
        m_passphrase->setPlaceholderText(l.settingsRescuePassphrasePlaceholder());
        m_setPassphrase->setText(l.settingsRescuePassphraseSave());
        m_defaultPassphrase->setText(l.settingsRescuePassphraseUseDefault());
        showPassphraseState();
    });
    readPassphraseState();
}

QCoro::Task<void> SettingsPage::readPassphraseState()
{
    QPointer<SettingsPage> self(this);
    const SettingsAccess settings = m_container.read(settingsAccessHolder).value();
    std::optional<bool> own;
    try {
        const std::optional<QString> stored = co_await settings.read(QString(kRescueSealPassphraseKey));
        own = stored && !stored->isEmpty();
    } catch (...) {
        // Unknown: neither state is claimed, and setting a phrase still works.
    }
    if (self) {
        m_ownPassphrase = own;
        showPassphraseState();
    }
}

void SettingsPage::showPassphraseState()
{
    const AppLocalizations& l = localizationOf(this);
    m_passphraseState->setVisible(m_ownPassphrase.has_value());
    m_passphraseState->setText(m_ownPassphrase.value_or(false) ? l.settingsRescuePassphraseOwn() : l.settingsRescuePassphraseDefault());
    m_defaultPassphrase->setEnabled(m_ownPassphrase.value_or(true));
}

QCoro::Task<void> SettingsPage::setPassphrase()
{
    // Trimmed like the shop details: a blank picked up while pasting would
    // otherwise be a different key on the machine that restores.
    const QString phrase = m_passphrase->text().trimmed();
    if (phrase.isEmpty()) {
        co_return;
    }
    co_await storePassphrase(phrase);
}

QCoro::Task<void> SettingsPage::useDefaultPassphrase()
{
    co_await storePassphrase(QString());
}

QCoro::Task<void> SettingsPage::storePassphrase(QString phrase)
{
    QPointer<SettingsPage> self(this);
    const SettingsAccess settings = m_container.read(settingsAccessHolder).value();
    const bool own = !phrase.isEmpty();
    try {
        co_await settings.write(QString(kRescueSealPassphraseKey), phrase);
    } catch (...) {
        // A failed write shows no confirmation and keeps what was typed.
        co_return;
    }
    if (self) {
        m_passphrase->clear();
        m_ownPassphrase = own;
        showPassphraseState();
        showTransientMessage(self, localizationOf(self).settingsSaved());
    }
}

void SettingsPage::addVersionTile(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    QVBoxLayout* inner = nullptr;
    QWidget* card = makeCard(host, &inner);
    SettingsTile version = makeTile(Icon::info, nullptr, card);
    version.title->setText(QStringLiteral("Brenvik"));
    inner->addWidget(version.widget);
    column->addSpacing(8);
    column->addWidget(card);
    onLanguageChange(card, [this, version] {
        // The program's version and build number, as the package states them.
        // Fenced with left-to-right marks so "0.1.0+1" keeps its order in Arabic.
        const QChar ltr(0x200E);
        version.subtitle->setText(localizationOf(this).settingsVersionPrefix() + ltr + QCoreApplication::applicationVersion() + ltr);
    });
}

QPushButton* SettingsPage::languageSegment(const QString& code) const
{
    return m_language->segment(code);
}

} // namespace brenvik
