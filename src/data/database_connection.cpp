#include "data/database_connection.h"

#include "data/database_error.h"

namespace brenvik {

SqlValue dateTimeToSql(const QDateTime& value)
{
    if (!value.isValid()) {
        return {};
    }
    // Floor division: 1969-12-31 23:59:59.500 is second -1, not 0.
    const std::int64_t msecs = value.toMSecsSinceEpoch();
    std::int64_t seconds = msecs / 1000;
    if (msecs % 1000 < 0) {
        --seconds;
    }
    return seconds;
}

QDateTime dateTimeFromUnixSeconds(std::int64_t seconds)
{
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000);
}

std::vector<int> ResultRow::locate(const TableSpec& table, std::string_view prefix) const
{
    std::unordered_map<std::string, int> byName;
    for (int i = 0; i < m_statement.getColumnCount(); ++i) {
        byName.emplace(m_statement.getColumnName(i), i);
    }
    std::vector<int> indexes;
    indexes.reserve(table.columns.size());
    for (const ColumnSpec& column : table.columns) {
        const std::string name = prefix.empty() ? std::string(column.name) : std::string(prefix) + "." + column.name;
        const auto it = byName.find(name);
        if (it == byName.end()) {
            throw DatabaseException("The query gives no column " + name);
        }
        indexes.push_back(it->second);
    }
    return indexes;
}

bool ResultRow::isNull(int index) const
{
    return m_statement.isColumnNull(index);
}

QString ResultRow::text(int index) const
{
    const SQLite::Column column = m_statement.getColumn(index);
    const char* data = column.getText();
    return QString::fromUtf8(data, column.getBytes());
}

std::string ResultRow::utf8(int index) const
{
    const SQLite::Column column = m_statement.getColumn(index);
    return std::string(column.getText(), static_cast<std::size_t>(column.getBytes()));
}

std::optional<QString> ResultRow::optionalText(int index) const
{
    return isNull(index) ? std::nullopt : std::optional(text(index));
}

std::int64_t ResultRow::integer(int index) const
{
    return m_statement.getColumn(index).getInt64();
}

std::optional<std::int64_t> ResultRow::optionalInteger(int index) const
{
    return isNull(index) ? std::nullopt : std::optional(integer(index));
}

double ResultRow::real(int index) const
{
    return m_statement.getColumn(index).getDouble();
}

std::optional<double> ResultRow::optionalReal(int index) const
{
    return isNull(index) ? std::nullopt : std::optional(real(index));
}

QDateTime ResultRow::dateTime(int index) const
{
    return dateTimeFromUnixSeconds(integer(index));
}

std::optional<QDateTime> ResultRow::optionalDateTime(int index) const
{
    return isNull(index) ? std::nullopt : std::optional(dateTime(index));
}

DatabaseConnection::DatabaseConnection(std::unique_ptr<SQLite::Database> database)
    : m_database(std::move(database))
{
}

// Statements go before the connection they were prepared on.
DatabaseConnection::~DatabaseConnection()
{
    m_statements.clear();
}

int DatabaseConnection::execute(const std::string& sql, const std::vector<SqlValue>& args)
{
    Lease lease(prepared(sql), args);
    return lease.statement.exec();
}

std::int64_t DatabaseConnection::lastInsertRowId() const
{
    return m_database->getLastInsertRowid();
}

SQLite::Statement& DatabaseConnection::prepared(const std::string& sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        it = m_statements.emplace(sql, std::make_unique<SQLite::Statement>(*m_database, sql)).first;
    }
    return *it->second;
}

DatabaseConnection::Lease::Lease(SQLite::Statement& statement, const std::vector<SqlValue>& args)
    : statement(statement)
{
    int index = 1;
    for (const SqlValue& arg : args) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    statement.bind(index);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    // The arguments outlive the statement's use, so SQLite need not copy them.
                    statement.bindNoCopy(index, value);
                } else {
                    statement.bind(index, value);
                }
            },
            arg);
        ++index;
    }
}

DatabaseConnection::Lease::~Lease()
{
    statement.tryReset();
    statement.clearBindings();
}

} // namespace brenvik
