#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <stdexcept>
#include <string>

namespace SQLite {
class Exception;
}

namespace brenvik {

// A statement of the application database failed. Carries SQLite's result
// codes when SQLite reported the failure (0 otherwise) and a message a screen
// can show as it is.
class DatabaseException : public std::runtime_error {
public:
    explicit DatabaseException(const std::string& message, int resultCode = 0, int extendedResultCode = 0)
        : std::runtime_error(message)
        , m_resultCode(resultCode)
        , m_extendedResultCode(extendedResultCode)
    {
    }

    // SQLite's own failure, with its message and codes unchanged.
    static DatabaseException fromSqlite(const SQLite::Exception& error);

    int resultCode() const { return m_resultCode; }
    int extendedResultCode() const { return m_extendedResultCode; }

private:
    int m_resultCode;
    int m_extendedResultCode;
};

// A companion that cannot be written: required columns are missing or hold
// no value. Raised before any SQL runs.
class CompanionValidationError : public std::invalid_argument {
public:
    CompanionValidationError(const QString& companion, const QStringList& fields);

    // The field names at fault, in column order.
    const QStringList& fields() const { return m_fields; }

private:
    QStringList m_fields;
};

// True when a statement failed on a UNIQUE constraint: SQLite's extended code
// 2067, or failing that, SQLite's message for it.
bool isUniqueConstraintError(const std::exception& error);

// The exception a statement's caller sees: SQLite's own exceptions become
// DatabaseException, everything else passes unchanged.
std::exception_ptr toDatabaseError(std::exception_ptr error);

} // namespace brenvik
