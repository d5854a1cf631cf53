#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>

namespace brenvik {

Q_DECLARE_LOGGING_CATEGORY(lcScan)

// An error's message for the log.
QString describeError(std::exception_ptr error);

} // namespace brenvik
