#pragma once

#include "hwtest/brightness_service.h"

#include <QStringList>

#include <deque>
#include <exception>
#include <variant>

namespace brenvik::testing {

// A PowerShell process that answers from a list, one reply a command, each
// after a turn of the event loop as the real one does; it notes every command
// when it is sent. Past the list it answers "OK".
class FakeShell {
public:
    using Reply = std::variant<QString, std::exception_ptr>;

    std::deque<Reply> replies;
    QStringList sent;
    // Commands whose reply has been handed back.
    int answered = 0;

    BrightnessService::CommandRunner runner();
};

// A failed command, as the daemon reports one.
FakeShell::Reply failedCommand(const char* message);

// The two brightness commands word for word, written out here rather than
// taken from the program.
extern const QString kExpectedReadBrightness;
QString expectedSetBrightness(const char* level);

} // namespace brenvik::testing
