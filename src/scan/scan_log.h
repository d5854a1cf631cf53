#pragma once

#include "base/error_text.h"

#include <QLoggingCategory>

namespace brenvik {

Q_DECLARE_LOGGING_CATEGORY(lcScan)

} // namespace brenvik
