#pragma once

#include "base/app_container.h"
#include "data/column_value.h"
#include "data/database_connection.h"
#include "data/database_error.h"

#include <QAbstractEventDispatcher>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>

#include <atomic>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace brenvik {

enum class WriteKind { insert, update, remove };

// A write a statement makes to a table, announced to the live queries.
struct TableWrite {
    const char* table;
    WriteKind kind;
};

// One write, as the list `AppDatabase::run` takes (a braced list inside a
// coroutine body trips GCC 12).
inline std::vector<TableWrite> writesTo(const char* table, WriteKind kind)
{
    return std::vector<TableWrite>(1, TableWrite { table, kind });
}

// The tables that writes touch, including what SQLite's foreign keys do in
// their wake: removing devices removes their sessions, and removing sessions
// changes the cleanup logs that pointed to them.
QSet<QString> tablesTouchedBy(const std::vector<TableWrite>& writes);

class AppDatabase;

namespace detail {

// Where a finished statement goes back to: the awaiting coroutine, resumed on
// its own thread's event loop so that callers never run on the worker.
class Continuation {
public:
    static Continuation ofCurrentThread(std::coroutine_handle<> coroutine);
    void resume() const;

private:
    std::coroutine_handle<> m_coroutine;
    QAbstractEventDispatcher* m_dispatcher = nullptr;
};

template <typename T> using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// The result of a statement, filled on the worker and read by the caller.
template <typename T> struct Outcome {
    std::optional<Stored<T>> value;
    std::exception_ptr error;

    T take()
    {
        if (error) {
            std::rethrow_exception(error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*value);
        }
    }
};

class DatabaseWorker;

class Job {
public:
    virtual ~Job() = default;
    // Runs on the worker thread.
    virtual void start(DatabaseWorker& worker) = 0;

    void setContinuation(Continuation continuation) { m_continuation = continuation; }

protected:
    const Continuation& continuation() const { return m_continuation; }

private:
    Continuation m_continuation;
};

// The worker side of one AppDatabase: its queue, its connection and the
// transaction that holds the connection. Lives on the database's own thread;
// only `submit` is called from other threads.
class DatabaseWorker : public QObject {
public:
    using ConnectionFactory = std::function<std::unique_ptr<SQLite::Database>()>;

    DatabaseWorker(AppDatabase& owner, ConnectionFactory factory);
    ~DatabaseWorker() override;

    void submit(std::unique_ptr<Job> job);

    // The connection, opened on first use. An opening that failed fails every later use the same way.
    DatabaseConnection& open();
    void close();

    // True on the worker thread while a transaction holds the connection:
    // statements issued there belong to it and run at once.
    bool insideTransaction() const;
    DatabaseConnection& transactionConnection() { return *m_connection; }

    void beginTransaction();
    // Commits when `failure` is empty, else rolls back; the transaction's final failure, if any.
    std::exception_ptr endTransaction(std::exception_ptr failure);

    // Announces writes now, or at commit when a transaction holds them.
    void announce(const std::vector<TableWrite>& writes);

    // Runs queued jobs in arrival order until the queue is empty or a transaction holds the connection.
    void drain();

    template <typename T, typename Body> QCoro::Task<T> savepoint(Body& body);

private:
    AppDatabase& m_owner;
    ConnectionFactory m_factory;
    std::unique_ptr<DatabaseConnection> m_connection;
    std::exception_ptr m_openFailure;
    bool m_closed = false;

    std::mutex m_mutex;
    std::deque<std::unique_ptr<Job>> m_queue;
    bool m_wakePosted = false;

    bool m_draining = false;
    bool m_inTransaction = false;
    int m_savepointDepth = 0;
    std::vector<TableWrite> m_transactionWrites;
};

template <typename Work, typename T> class StatementJob final : public Job {
public:
    StatementJob(Work work, std::vector<TableWrite> writes, Outcome<T>& outcome)
        : m_work(std::move(work))
        , m_writes(std::move(writes))
        , m_outcome(outcome)
    {
    }

    void start(DatabaseWorker& worker) override
    {
        try {
            DatabaseConnection& connection = worker.open();
            if constexpr (std::is_void_v<T>) {
                m_work(connection);
                m_outcome.value.emplace();
            } else {
                m_outcome.value.emplace(m_work(connection));
            }
            worker.announce(m_writes);
        } catch (...) {
            m_outcome.error = toDatabaseError(std::current_exception());
        }
        continuation().resume();
    }

private:
    Work m_work;
    std::vector<TableWrite> m_writes;
    Outcome<T>& m_outcome;
};

// Runs a transaction's body on the worker thread, where the body's statements
// run at once on the held connection, and commits or rolls back at its end.
template <typename Body, typename T> class TransactionJob final : public Job {
public:
    TransactionJob(Body body, Outcome<T>& outcome)
        : m_body(std::move(body))
        , m_outcome(outcome)
    {
    }

    void start(DatabaseWorker& worker) override
    {
        try {
            worker.beginTransaction();
        } catch (...) {
            m_outcome.error = toDatabaseError(std::current_exception());
            continuation().resume();
            return;
        }
        drive(worker, std::move(m_body), m_outcome, continuation());
    }

private:
    static QCoro::Task<void> drive(DatabaseWorker& worker, Body body, Outcome<T>& outcome, Continuation done)
    {
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await body();
                outcome.value.emplace();
            } else {
                outcome.value.emplace(co_await body());
            }
        } catch (...) {
            failure = std::current_exception();
        }
        outcome.error = worker.endTransaction(failure);
        done.resume();
        worker.drain();
    }

    Body m_body;
    Outcome<T>& m_outcome;
};

class CloseJob final : public Job {
public:
    void start(DatabaseWorker& worker) override;
};

class SubmitAwaiter {
public:
    SubmitAwaiter(DatabaseWorker& worker, std::unique_ptr<Job> job)
        : m_worker(worker)
        , m_job(std::move(job))
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller)
    {
        m_job->setContinuation(Continuation::ofCurrentThread(caller));
        m_worker.submit(std::move(m_job));
    }
    void await_resume() const noexcept { }

private:
    DatabaseWorker& m_worker;
    std::unique_ptr<Job> m_job;
};

} // namespace detail

// The program's local SQLite store. Its connection lives on a worker thread of
// its own, opened (and the schema brought up to date) at the first statement;
// statements run there one at a time in the order they were issued, and the
// caller resumes on its own thread with the result. A transaction holds the
// connection until it ends: statements issued from elsewhere meanwhile wait.
//
// Callers that await a statement must keep the database alive until it
// answers; destroying the database runs every statement already issued.
//
// A lambda written inside a co_await expression must capture by reference
// only: GCC 12 destroys the value captures of such a temporary twice. The
// awaiting coroutine's frame outlives the statement, so references are safe.
class AppDatabase : public QObject {
    Q_OBJECT
public:
    using ConnectionFactory = detail::DatabaseWorker::ConnectionFactory;

    // Does no I/O: the factory runs on the worker at the first statement.
    explicit AppDatabase(ConnectionFactory openConnection);
    ~AppDatabase() override;

    // Runs `work(DatabaseConnection&)` as one statement and gives its result;
    // `writes` names the tables it changes, for the live queries.
    template <typename Work>
    auto run(Work work, std::vector<TableWrite> writes = {}) -> QCoro::Task<std::invoke_result_t<Work&, DatabaseConnection&>>
    {
        using T = std::invoke_result_t<Work&, DatabaseConnection&>;
        if (m_worker->insideTransaction()) {
            co_return runInsideTransaction<T>(work, writes);
        }
        throwIfClosed();
        detail::Outcome<T> outcome;
        co_await detail::SubmitAwaiter(
            *m_worker, std::make_unique<detail::StatementJob<Work, T>>(std::move(work), std::move(writes), outcome));
        co_return outcome.take();
    }

    // Runs `body()` (a coroutine) inside one transaction: committed when it
    // returns, rolled back when it throws, the exception passed on. The body
    // runs on the worker thread; inside a transaction it becomes a savepoint.
    template <typename Body> auto transaction(Body body) -> QCoro::Task<typename std::invoke_result_t<Body&>::value_type>
    {
        using T = typename std::invoke_result_t<Body&>::value_type;
        if (m_worker->insideTransaction()) {
            co_return co_await m_worker->savepoint<T>(body);
        }
        throwIfClosed();
        detail::Outcome<T> outcome;
        co_await detail::SubmitAwaiter(*m_worker, std::make_unique<detail::TransactionJob<Body, T>>(std::move(body), outcome));
        co_return outcome.take();
    }

    // Ends the live queries, waits for the statements already issued, then
    // closes the connection. Later statements fail.
    QCoro::Task<void> close();

signals:
    // After every write statement, or at commit for a transaction's writes.
    void tablesUpdated(const QSet<QString>& tables);
    void closing();

private:
    template <typename T, typename Work> T runInsideTransaction(Work& work, const std::vector<TableWrite>& writes)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                work(m_worker->transactionConnection());
                m_worker->announce(writes);
            } else {
                T result = work(m_worker->transactionConnection());
                m_worker->announce(writes);
                return result;
            }
        } catch (const SQLite::Exception& error) {
            throw DatabaseException::fromSqlite(error);
        }
    }

    void throwIfClosed() const;
    void stopWorker();

    QThread m_thread;
    detail::DatabaseWorker* m_worker;
    std::atomic<bool> m_closed = false;
};

template <typename T, typename Body> QCoro::Task<T> detail::DatabaseWorker::savepoint(Body& body)
{
    const std::string name = "nested_" + std::to_string(++m_savepointDepth);
    m_connection->execute("SAVEPOINT " + name);
    std::exception_ptr failure;
    std::optional<Stored<T>> value;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await body();
            value.emplace();
        } else {
            value.emplace(co_await body());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    --m_savepointDepth;
    if (failure) {
        m_connection->execute("ROLLBACK TO " + name);
        m_connection->execute("RELEASE " + name);
        std::rethrow_exception(failure);
    }
    m_connection->execute("RELEASE " + name);
    if constexpr (!std::is_void_v<T>) {
        co_return std::move(*value);
    }
}

// The connection factory of the program: "brenvik.sqlite" in the
// application-support folder (created when missing), or in `folder` when given.
AppDatabase::ConnectionFactory openAppDatabase(QString folder = QString());

// One statement that gives no rows.
QCoro::Task<void> executeStatement(
    AppDatabase& database, std::string sql, std::vector<SqlValue> args, std::vector<TableWrite> writes);

// The rows of one query as row records.
template <typename Row>
QCoro::Task<std::vector<Row>> selectRows(AppDatabase& database, std::string sql, std::vector<SqlValue> args)
{
    co_return co_await database.run(
        [&sql, &args](DatabaseConnection& connection) { return connection.selectRows<Row>(sql, args); });
}

// Inserts a companion's present columns. A companion missing a required
// column fails before any SQL runs.
template <typename Companion> QCoro::Task<void> insertRow(AppDatabase& database, Companion row)
{
    CompanionStatement statement = insertStatement(row);
    co_await executeStatement(
        database, std::move(statement.sql), std::move(statement.args), writesTo(Companion::kTable.name, WriteKind::insert));
}

// Updates the present columns of the rows that match `where`.
template <typename Companion>
QCoro::Task<void> updateRows(AppDatabase& database, Companion changes, std::string where, std::vector<SqlValue> whereArgs)
{
    CompanionStatement statement = updateStatement(changes, where, std::move(whereArgs));
    if (statement.sql.empty()) {
        co_return;
    }
    co_await executeStatement(
        database, std::move(statement.sql), std::move(statement.args), writesTo(Companion::kTable.name, WriteKind::update));
}

inline const HolderDef<AppDatabase> appDatabaseHolder { "appDatabaseHolder",
    [](AppContainer&) { return std::make_unique<AppDatabase>(openAppDatabase()); } };

} // namespace brenvik
