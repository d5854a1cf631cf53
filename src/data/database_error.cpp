#include "data/database_error.h"

#include <SQLiteCpp/Exception.h>

namespace brenvik {

namespace {

constexpr int kSqliteConstraintUnique = 2067;

} // namespace

DatabaseException DatabaseException::fromSqlite(const SQLite::Exception& error)
{
    return DatabaseException(error.what(), error.getErrorCode(), error.getExtendedErrorCode());
}

CompanionValidationError::CompanionValidationError(const QString& companion, const QStringList& fields)
    : std::invalid_argument(
        QStringLiteral("%1 cannot be written: no value for %2").arg(companion, fields.join(QStringLiteral(", "))).toStdString())
    , m_fields(fields)
{
}

bool isUniqueConstraintError(const std::exception& error)
{
    if (const auto* database = dynamic_cast<const DatabaseException*>(&error)) {
        if (database->extendedResultCode() == kSqliteConstraintUnique) {
            return true;
        }
    } else if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error)) {
        if (sqlite->getExtendedErrorCode() == kSqliteConstraintUnique) {
            return true;
        }
    }
    return std::string_view(error.what()).find("UNIQUE constraint failed") != std::string_view::npos;
}

std::exception_ptr toDatabaseError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SQLite::Exception& sqlite) {
        return std::make_exception_ptr(DatabaseException::fromSqlite(sqlite));
    } catch (...) {
        return error;
    }
}

} // namespace brenvik
