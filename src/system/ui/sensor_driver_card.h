#pragma once

#include "system/sensor_driver.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace brenvik {

class QuestionDialog;

// Offers to install the PawnIO temperature driver, or to remove the one this
// program installed, on the stress-test screens while no test runs. Shows
// nothing when there is nothing to offer.
class SensorDriverCard : public QWidget {
    Q_OBJECT
public:
    // `temperatureMissing`: the screen's own check found no temperature to
    // guard its test with. `onChanged` runs after every install or removal.
    SensorDriverCard(SensorDriverNotifier& notifier, bool temperatureMissing, std::function<void()> onChanged,
                     QWidget* parent = nullptr);

    // The install question while it is open.
    QuestionDialog* openQuestion() const { return m_question; }

private:
    void rebuild();
    void onButton(bool install);
    QCoro::Task<void> runAction(bool install);

    SensorDriverNotifier& m_notifier;
    bool m_temperatureMissing;
    std::function<void()> m_onChanged;
    QVBoxLayout* m_column;
    QWidget* m_shown = nullptr;
    QPointer<QuestionDialog> m_question;
};

} // namespace brenvik
