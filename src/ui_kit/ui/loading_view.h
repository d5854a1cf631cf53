#pragma once

#include <QWidget>


namespace brenvik {

class ScreenLabel;

// A spinner above a message, centred at its natural size; assistive
// technology sees one element named by the message.
class LoadingView : public QWidget {
    Q_OBJECT
public:
    explicit LoadingView(const QString& message, QWidget* parent = nullptr);

    QString message() const;
    void setMessage(const QString& message);

private:
    ScreenLabel* m_label;
};

} // namespace brenvik
