#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace brenvik {

// One labelled value of a device page. `Kind` names what it shows, so the
// page can give it its icon.
template <typename Kind>
struct DetailTile {
    Kind kind {};
    QString label;
    QString value;
    QString note;
    std::optional<QColor> accent;

    bool operator==(const DetailTile&) const = default;
};

} // namespace brenvik
