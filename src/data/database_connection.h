#pragma once

#include "data/table_schema.h"

#include <QDateTime>
#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace brenvik {

// A value bound to a statement parameter: NULL, a whole number, a real number or UTF-8 text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// Statement arguments in order (usable inside coroutine bodies, where GCC 12
// mishandles braced lists).
template <typename... Args> std::vector<SqlValue> sqlArgs(Args&&... args)
{
    std::vector<SqlValue> values;
    values.reserve(sizeof...(Args));
    (values.emplace_back(std::forward<Args>(args)), ...);
    return values;
}

// Date-times are stored as whole Unix seconds, the fraction dropped towards
// the past, and read back as local date-times. An invalid date-time has no
// stored form and binds as NULL.
SqlValue dateTimeToSql(const QDateTime& value);
QDateTime dateTimeFromUnixSeconds(std::int64_t seconds);

// The current row of a query. Columns are addressed by index; `locate`
// resolves a table's columns by name once per query.
class ResultRow {
public:
    explicit ResultRow(const SQLite::Statement& statement)
        : m_statement(statement)
    {
    }

    // The index of each column of `table`, read under "prefix.column" when a
    // prefix is given and under the bare column name otherwise.
    std::vector<int> locate(const TableSpec& table, std::string_view prefix = {}) const;

    bool isNull(int index) const;
    QString text(int index) const;
    // Text as stored, UTF-8, for JSON documents that go straight to the JSON parser.
    std::string utf8(int index) const;
    std::int64_t integer(int index) const;
    std::optional<std::int64_t> optionalInteger(int index) const;
    double real(int index) const;
    std::optional<double> optionalReal(int index) const;
    QDateTime dateTime(int index) const;
    std::optional<QDateTime> optionalDateTime(int index) const;
    std::optional<QString> optionalText(int index) const;

private:
    const SQLite::Statement& m_statement;
};

// The open SQLite connection, used only on the database's worker thread.
// Prepared statements are kept and reused for the connection's life.
class DatabaseConnection {
public:
    explicit DatabaseConnection(std::unique_ptr<SQLite::Database> database);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    SQLite::Database& database() { return *m_database; }

    // Runs one statement that gives no rows; the number of rows it changed.
    int execute(const std::string& sql, const std::vector<SqlValue>& args = {});

    // Runs one query and calls `onRow(const ResultRow&)` for each row.
    template <typename OnRow> void query(const std::string& sql, const std::vector<SqlValue>& args, OnRow&& onRow)
    {
        Lease lease(prepared(sql), args);
        const ResultRow row(lease.statement);
        while (lease.statement.executeStep()) {
            onRow(row);
        }
    }

    // Every row of a query as row records, mapped with `Row::fromRow`.
    template <typename Row> std::vector<Row> selectRows(const std::string& sql, const std::vector<SqlValue>& args = {})
    {
        std::vector<Row> rows;
        std::vector<int> columns;
        query(sql, args, [&](const ResultRow& row) {
            if (columns.empty()) {
                columns = row.locate(Row::kTable);
            }
            rows.push_back(Row::fromRow(row, columns));
        });
        return rows;
    }

    std::int64_t lastInsertRowId() const;

private:
    // A cached statement, bound for one use and reset when the use ends so that
    // it holds no lock on the file in between.
    struct Lease {
        Lease(SQLite::Statement& statement, const std::vector<SqlValue>& args);
        ~Lease();
        SQLite::Statement& statement;
    };

    SQLite::Statement& prepared(const std::string& sql);

    std::unique_ptr<SQLite::Database> m_database;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_statements;
};

} // namespace brenvik
