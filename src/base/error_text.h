#pragma once

#include <QString>

#include <exception>

namespace brenvik {

// An error's message for the log.
QString describeError(std::exception_ptr error);

} // namespace brenvik
