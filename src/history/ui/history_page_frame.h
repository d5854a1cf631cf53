#pragma once

#include "ui_kit/ui/screen_text.h"

#include <QWidget>

#include <exception>

class QStackedLayout;
class QVBoxLayout;

namespace brenvik {

class AppBar;
class LoadingView;
class PageColumn;

// The frame of the history pages: the top bar over a body that shows the
// state of what the page watches: loading, a failure without Retry, a view of
// its own when there is nothing to list, or the page's scrolling column.
class HistoryPageFrame : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, error, empty, data };

    explicit HistoryPageFrame(TextOf title, QWidget* parent = nullptr);

    Body body() const { return m_body; }
    AppBar* appBar() const { return m_appBar; }
    PageColumn* dataColumn() const { return m_data; }

protected:
    // Chooses and fills the body; called on every change of what the page
    // watches and of the language.
    virtual void rebuild() = 0;
    void changeEvent(QEvent* event) override;

    // A part between the top bar and the body (the history page's search).
    void addAboveBody(QWidget* part);
    void showLoading(const QString& message);
    void showError(std::exception_ptr error);
    void showEmpty(QWidget* view);
    // The emptied column, shown.
    QVBoxLayout* showData();

private:
    Body m_body = Body::loading;
    AppBar* m_appBar;
    QVBoxLayout* m_frame;
    QStackedLayout* m_stack;
    LoadingView* m_loading;
    QWidget* m_error;
    QWidget* m_empty;
    PageColumn* m_data;
};

} // namespace brenvik
