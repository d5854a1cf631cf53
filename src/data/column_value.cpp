#include "data/column_value.h"

#include <bit>
#include <map>

namespace brenvik {

QString describeValue(const QString& value)
{
    return value;
}

QString describeValue(const std::string& value)
{
    return QString::fromStdString(value);
}

QString describeValue(std::int64_t value)
{
    return QString::number(value);
}

QString describeValue(int value)
{
    return QString::number(value);
}

QString describeValue(double value)
{
    return QString::number(value);
}

QString describeValue(const QDateTime& value)
{
    return value.toString(Qt::ISODateWithMs);
}

namespace detail {

QStringList offendingFields(const TableSpec& table, const std::vector<std::optional<SqlValue>>& values, bool inserting)
{
    QStringList offending;
    for (std::size_t i = 0; i < table.columns.size() && i < values.size(); ++i) {
        const ColumnSpec& column = table.columns[i];
        const bool missing = !values[i] && inserting && column.requiredOnInsert();
        const bool noneInNotNull = values[i] && !column.nullable && std::holds_alternative<std::monostate>(*values[i]);
        if (missing || noneInNotNull) {
            offending << QString::fromLatin1(column.field);
        }
    }
    return offending;
}

std::uint64_t takePresentValues(std::vector<std::optional<SqlValue>>& values, std::vector<SqlValue>& args)
{
    std::uint64_t present = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i]) {
            present |= std::uint64_t { 1 } << i;
            args.push_back(std::move(*values[i]));
        }
    }
    return present;
}

namespace {

// The quoted names of the present columns, each followed by `suffix`.
std::string columnList(const TableSpec& table, std::uint64_t present, const char* suffix)
{
    std::string list;
    for (std::size_t i = 0; i <= table.columns.size(); ++i) {
        if ((present & (std::uint64_t { 1 } << i)) == 0) {
            continue;
        }
        if (!list.empty()) {
            list += ", ";
        }
        list += std::string("\"") + companionColumnName(table, i) + "\"" + suffix;
    }
    return list;
}

} // namespace

const std::string& insertSql(const TableSpec& table, std::uint64_t present)
{
    // Inserts repeat the same few column sets; building the text each time showed in bulk inserts.
    thread_local std::map<std::pair<const TableSpec*, std::uint64_t>, std::string> cache;
    std::string& sql = cache[{ &table, present }];
    if (sql.empty()) {
        std::string placeholders;
        for (int i = std::popcount(present); i > 0; --i) {
            placeholders += placeholders.empty() ? "?" : ", ?";
        }
        sql = std::string("INSERT INTO \"") + table.name + "\" (" + columnList(table, present, "") + ") VALUES (" + placeholders
            + ")";
    }
    return sql;
}

std::string updateSql(const TableSpec& table, std::uint64_t present)
{
    return std::string("UPDATE \"") + table.name + "\" SET " + columnList(table, present, " = ?");
}

} // namespace detail

} // namespace brenvik
