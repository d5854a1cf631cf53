#pragma once

#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace brenvik {

// The top bar of a page: an optional leading button, the centred title and
// the trailing actions.
class AppBar : public QWidget {
    Q_OBJECT
public:
    explicit AppBar(TextOf title, QWidget* parent = nullptr);

    // Back: pops the page when something lies below it, otherwise goes to "/".
    QToolButton* addBackButton();
    // A button at the start edge, such as a Back of the page's own.
    void addLeadingAction(QWidget* action);
    void addAction(QWidget* action);

    QString title() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void balance();

    ScreenLabel* m_title;
    QWidget* m_leading;
    QWidget* m_trailing;
    QHBoxLayout* m_leadingRow;
    QHBoxLayout* m_trailingRow;
};

// A round icon button of the top bar with its tooltip from the catalogue.
QToolButton* makeIconButton(Icon icon, TextOf tooltip, QWidget* parent, bool mirrorInRightToLeft = false);

} // namespace brenvik
