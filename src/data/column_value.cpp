#include "data/column_value.h"

namespace brenvik {

QString describeValue(const QString& value)
{
    return value;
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

std::vector<std::string> takePresentColumns(
    const TableSpec& table, std::vector<std::optional<SqlValue>>& values, std::vector<SqlValue>& args)
{
    std::vector<std::string> columns;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i]) {
            columns.push_back(std::string("\"") + companionColumnName(table, i) + "\"");
            args.push_back(std::move(*values[i]));
        }
    }
    return columns;
}

std::string joined(const std::vector<std::string>& parts, const std::string& suffix)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) {
            text += ", ";
        }
        text += part + suffix;
    }
    return text;
}

} // namespace detail

} // namespace brenvik
