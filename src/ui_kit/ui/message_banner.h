#pragma once

#include "system/failure.h"
#include "ui_kit/ui/icons.h"

#include <QColor>
#include <QWidget>

#include <functional>


class QPushButton;

namespace brenvik {

class ScreenLabel;

// How a classified failure is shown: slate for "not supported", amber for a
// missing permission or a time-out, red for everything else.
struct BannerLook {
    QColor color;
    Icon icon;
};
BannerLook bannerLookOf(const Failure& failure);

// A classified failure with its headline and hint in the process-wide
// language, and Retry when the screen passes an action for it.
class MessageBanner : public QWidget {
    Q_OBJECT
public:
    MessageBanner(const Failure& failure, std::function<void()> retry = {}, bool compact = false, QWidget* parent = nullptr);

    QPushButton* retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Failure m_failure;
    bool m_compact;
    BannerLook m_look;
    ScreenLabel* m_title;
    ScreenLabel* m_body;
    QPushButton* m_retry = nullptr;
};

} // namespace brenvik
