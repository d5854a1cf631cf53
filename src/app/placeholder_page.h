#pragma once

#include "base/route_table.h"

#include <QWidget>

namespace brenvik {

// The page of a route whose tool is not part of this build: its title and a
// line saying so.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const RouteDef& route, QWidget* parent = nullptr);
};

} // namespace brenvik
