#pragma once

#include <QLoggingCategory>

namespace brenvik {

Q_DECLARE_LOGGING_CATEGORY(lcHistory)

} // namespace brenvik
