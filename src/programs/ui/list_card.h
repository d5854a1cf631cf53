#pragma once

#include "ui_kit/ui/icons.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <optional>

namespace brenvik {

class ScreenLabel;

// One entry of a list on the Windows health pages: an optional leading icon,
// the title in bold, the subtitle under it (at most `subtitleLines` lines, 0
// for no limit; no subtitle when empty) and an optional trailing part; on an
// outlined card or as a plain row.
class ListCard : public QFrame {
    Q_OBJECT
public:
    struct Content {
        std::optional<Icon> icon;
        QColor iconColor;
        QString title;
        QString subtitle;
        int subtitleLines = 0;
        QWidget* trailing = nullptr;
        bool outlined = true;
    };

    explicit ListCard(const Content& content, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }

private:
    QString m_title;
    QString m_subtitle;
};

} // namespace brenvik
