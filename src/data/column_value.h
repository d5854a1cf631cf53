#pragma once

#include "base/json.h"
#include "data/database_connection.h"
#include "data/database_error.h"
#include "data/table_schema.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace brenvik {

// One field of a companion: absent (the statement leaves the column out) or
// present with a value. For a nullable column the value itself may be none.
template <typename T> class ColumnValue {
public:
    ColumnValue() = default;

    template <typename U>
    requires(!std::same_as<std::remove_cvref_t<U>, ColumnValue> && std::constructible_from<T, U&&>) ColumnValue(U&& value)
        : m_value(std::in_place, std::forward<U>(value))
    {
    }

    static ColumnValue absent() { return {}; }

    bool present() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }

    bool operator==(const ColumnValue&) const = default;

private:
    std::optional<T> m_value;
};

// Stored forms of field values.
inline SqlValue toSqlValue(const QString& value)
{
    return value.toStdString();
}
inline SqlValue toSqlValue(const std::string& value)
{
    return value;
}
inline SqlValue toSqlValue(std::int64_t value)
{
    return value;
}
inline SqlValue toSqlValue(int value)
{
    return std::int64_t { value };
}
inline SqlValue toSqlValue(double value)
{
    return value;
}
inline SqlValue toSqlValue(const QDateTime& value)
{
    return dateTimeToSql(value);
}
template <typename T> SqlValue toSqlValue(const std::optional<T>& value)
{
    return value ? toSqlValue(*value) : SqlValue {};
}

// Text forms of field values, as the records' text forms show them.
QString describeValue(const QString& value);
QString describeValue(const std::string& value);
QString describeValue(std::int64_t value);
QString describeValue(int value);
QString describeValue(double value);
QString describeValue(const QDateTime& value);
template <typename T> QString describeValue(const std::optional<T>& value)
{
    return value ? describeValue(*value) : QStringLiteral("null");
}
template <typename T> QString describeValue(const ColumnValue<T>& value)
{
    return value.present() ? QStringLiteral("Value(%1)").arg(describeValue(value.value())) : QStringLiteral("Value.absent()");
}

// JSON forms of field values: date-times as milliseconds since the epoch.
inline Json toJsonValue(const QString& value)
{
    return value.toStdString();
}
inline Json toJsonValue(const std::string& value)
{
    return value;
}
inline Json toJsonValue(std::int64_t value)
{
    return value;
}
inline Json toJsonValue(int value)
{
    return value;
}
inline Json toJsonValue(double value)
{
    return value;
}
inline Json toJsonValue(const QDateTime& value)
{
    return value.toMSecsSinceEpoch();
}
template <typename T> Json toJsonValue(const std::optional<T>& value)
{
    return value ? toJsonValue(*value) : Json();
}

// "Name(field: value, field: value)".
class RecordText {
public:
    explicit RecordText(const char* recordName)
        : m_text(QString::fromLatin1(recordName) + QLatin1Char('('))
    {
    }

    template <typename T> RecordText& field(const char* name, const T& value)
    {
        if (!m_first) {
            m_text += QLatin1String(", ");
        }
        m_first = false;
        m_text += QLatin1String(name) + QLatin1String(": ") + describeValue(value);
        return *this;
    }

    QString done() const { return m_text + QLatin1Char(')'); }

private:
    QString m_text;
    bool m_first = true;
};

// A companion's statement: SQL text (the same text for the same set of present
// columns, so the prepared statement is reused) and its arguments.
struct CompanionStatement {
    std::string sql;
    std::vector<SqlValue> args;
};

namespace detail {

// Each column of a companion in column order, then rowid: none when absent.
template <typename Companion> std::vector<std::optional<SqlValue>> companionValues(const Companion& companion)
{
    std::vector<std::optional<SqlValue>> values;
    values.reserve(Companion::kTable.columns.size() + 1);
    companion.forEachColumn([&](const auto& column) {
        if (column.present()) {
            values.emplace_back(toSqlValue(column.value()));
        } else {
            values.emplace_back();
        }
    });
    return values;
}

inline const char* companionColumnName(const TableSpec& table, std::size_t index)
{
    return index < table.columns.size() ? table.columns[index].name : "rowid";
}

inline const char* companionFieldName(const TableSpec& table, std::size_t index)
{
    return index < table.columns.size() ? table.columns[index].field : "rowid";
}

// Fields that would put no value into a NOT NULL column; with `inserting`,
// also the required columns left absent.
QStringList offendingFields(const TableSpec& table, const std::vector<std::optional<SqlValue>>& values, bool inserting);

// Moves the present values into `args`; one bit per present column, rowid last.
std::uint64_t takePresentValues(std::vector<std::optional<SqlValue>>& values, std::vector<SqlValue>& args);

// "INSERT INTO ..." for these present columns, made once per thread and set of columns.
const std::string& insertSql(const TableSpec& table, std::uint64_t present);

// "UPDATE ... SET" for these present columns, without the WHERE clause.
std::string updateSql(const TableSpec& table, std::uint64_t present);

template <typename Companion> std::vector<std::optional<SqlValue>> validatedValues(const Companion& companion, bool inserting)
{
    auto values = companionValues(companion);
    const QStringList offending = offendingFields(Companion::kTable, values, inserting);
    if (!offending.isEmpty()) {
        throw CompanionValidationError(QString::fromLatin1(Companion::kName), offending);
    }
    return values;
}

} // namespace detail

// INSERT of the present columns; absent ones take their defaults.
template <typename Companion> CompanionStatement insertStatement(const Companion& companion)
{
    auto values = detail::validatedValues(companion, true);
    CompanionStatement statement;
    statement.sql = detail::insertSql(Companion::kTable, detail::takePresentValues(values, statement.args));
    return statement;
}

// UPDATE of the present columns of the rows matching `where`; an empty SQL
// text when no column is present, as there is nothing to write.
template <typename Companion>
CompanionStatement updateStatement(const Companion& companion, const std::string& where, std::vector<SqlValue> whereArgs)
{
    auto values = detail::validatedValues(companion, false);
    CompanionStatement statement;
    const std::uint64_t present = detail::takePresentValues(values, statement.args);
    if (present == 0) {
        return {};
    }
    statement.sql = detail::updateSql(Companion::kTable, present) + " WHERE " + where;
    for (SqlValue& arg : whereArgs) {
        statement.args.push_back(std::move(arg));
    }
    return statement;
}

// "DevicesCompanion(id: Value(...), manufacturer: Value.absent(), ..., rowid: Value.absent())".
template <typename Companion> QString companionText(const Companion& companion)
{
    RecordText text(Companion::kName);
    std::size_t index = 0;
    companion.forEachColumn(
        [&](const auto& column) { text.field(detail::companionFieldName(Companion::kTable, index++), column); });
    return text.done();
}

} // namespace brenvik
