#pragma once

#include "base/app_container.h"
#include "hwtest/ui/stress_page_parts.h"
#include "ui_kit/help_topic.h"
#include "ui_kit/ui/screen_text.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <chrono>
#include <optional>

class QVBoxLayout;

namespace brenvik {

class AppBar;
class PageColumn;
class SensorDriverCard;

// What the two stress pages share: the top bar with Back and help, then in
// one scrolling column the intro card, the sensor-driver card while no run is
// active, and the setup, live or result card. The page checks for a
// temperature sensor when it opens and whenever the driver card installed or
// removed the driver; while it checks, no test can start.
class StressPageFrame : public QWidget {
    Q_OBJECT
public:
    std::optional<bool> sensorAvailable() const { return m_sensorAvailable; }
    std::chrono::microseconds chosenDuration() const { return m_chosenDuration; }
    bool consentGiven() const { return m_consentGiven; }

    // The setup card while it shows, else null.
    StressSetupCard* setupCard() const { return m_setup; }
    SensorDriverCard* driverCard() const { return m_driver; }
    // What the intro card says.
    QString introText() const;

    enum class Phase { setup, live, result };
    Phase shownPhase() const { return m_shownPhase; }

    // Checks for a temperature sensor again.
    void runSensorCheck();

protected:
    StressPageFrame(AppContainer& container, TextOf title, HelpTopic topic, QWidget* parent);

    // Call once the page's holder is there: shows the first state and checks for a sensor.
    void begin();
    // Call on every change of the holder's state.
    void stateChanged();

    virtual QCoro::Task<bool> checkSensor() = 0;
    virtual StressIntroTexts introTexts() const = 0;
    virtual QString consentText(const AppLocalizations& l) const = 0;
    virtual void startRun(std::chrono::microseconds duration) = 0;
    virtual Phase phase() const = 0;
    // The live card, made when a run starts; shown with every state of the run.
    virtual QWidget* makeLiveCard() = 0;
    virtual void showLiveState() = 0;
    virtual QWidget* makeResultCard() = 0;

    void changeEvent(QEvent* event) override;
    AppContainer& container() const { return m_container; }

private:
    QCoro::Task<void> sensorCheck();
    void setSensorAvailable(std::optional<bool> available);
    void rebuildIntro();
    void rebuildDriverCard();
    // Shows the card of the current phase; with `force` it is made anew.
    void showBody(bool force);

    AppContainer& m_container;
    PageColumn* m_column;
    QVBoxLayout* m_introHost;
    QVBoxLayout* m_driverHost;
    QVBoxLayout* m_bodyHost;
    QWidget* m_intro = nullptr;
    SensorDriverCard* m_driver = nullptr;
    QWidget* m_body = nullptr;
    StressSetupCard* m_setup = nullptr;
    Phase m_shownPhase = Phase::setup;
    std::optional<bool> m_sensorAvailable;
    std::chrono::microseconds m_chosenDuration = std::chrono::minutes(3);
    bool m_consentGiven = false;
    int m_checks = 0;
};

} // namespace brenvik
