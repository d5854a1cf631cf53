#include "data/app_database.h"

#include <QDir>
#include <QStandardPaths>

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <string_view>

namespace brenvik {

QSet<QString> tablesTouchedBy(const std::vector<TableWrite>& writes)
{
    QSet<QString> tables;
    for (const TableWrite& write : writes) {
        const QString table = QString::fromLatin1(write.table);
        tables.insert(table);
        if (write.kind != WriteKind::remove) {
            continue;
        }
        if (table == QLatin1String(kDevicesTable.name)) {
            tables.insert(QString::fromLatin1(kScanSessionsTable.name));
        }
        if (table == QLatin1String(kDevicesTable.name) || table == QLatin1String(kScanSessionsTable.name)) {
            tables.insert(QString::fromLatin1(kCleanupLogsTable.name));
        }
    }
    return tables;
}

namespace detail {

Continuation Continuation::ofCurrentThread(std::coroutine_handle<> coroutine)
{
    Continuation continuation;
    continuation.m_coroutine = coroutine;
    continuation.m_dispatcher = QAbstractEventDispatcher::instance();
    return continuation;
}

void Continuation::resume() const
{
    if (!m_coroutine) {
        return;
    }
    // A thread without an event loop cannot be posted to; such a caller is resumed on the worker.
    if (m_dispatcher == nullptr) {
        m_coroutine.resume();
        return;
    }
    QMetaObject::invokeMethod(
        m_dispatcher, [coroutine = m_coroutine] { coroutine.resume(); }, Qt::QueuedConnection);
}

DatabaseWorker::DatabaseWorker(AppDatabase& owner, ConnectionFactory factory)
    : m_owner(owner)
    , m_factory(std::move(factory))
{
}

DatabaseWorker::~DatabaseWorker() = default;

void DatabaseWorker::submit(std::unique_ptr<Job> job)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
        wake = !m_wakePosted;
        m_wakePosted = true;
    }
    if (wake) {
        QMetaObject::invokeMethod(
            this, [this] { drain(); }, Qt::QueuedConnection);
    }
}

void DatabaseWorker::drain()
{
    if (m_draining) {
        return;
    }
    m_draining = true;
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::lock_guard lock(m_mutex);
            if (m_inTransaction || m_queue.empty()) {
                m_wakePosted = false;
                break;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        job->start(*this);
    }
    m_draining = false;
}

DatabaseConnection& DatabaseWorker::open()
{
    if (m_connection) {
        return *m_connection;
    }
    if (m_openFailure) {
        std::rethrow_exception(m_openFailure);
    }
    if (m_closed) {
        throw DatabaseException("The database has been closed");
    }
    std::string path;
    try {
        std::unique_ptr<SQLite::Database> database = m_factory();
        path = database->getFilename();
        database->exec("PRAGMA foreign_keys = ON");
        auto connection = std::make_unique<DatabaseConnection>(std::move(database));
        migrateSchema(*connection);
        m_connection = std::move(connection);
    } catch (const SQLite::Exception& error) {
        m_openFailure
            = std::make_exception_ptr(DatabaseException("The database file " + path + " cannot be used: " + error.what(),
                error.getErrorCode(), error.getExtendedErrorCode()));
    } catch (...) {
        m_openFailure = std::current_exception();
    }
    if (m_openFailure) {
        std::rethrow_exception(m_openFailure);
    }
    return *m_connection;
}

void DatabaseWorker::close()
{
    m_connection.reset();
    m_closed = true;
}

bool DatabaseWorker::insideTransaction() const
{
    // The thread test comes first: only the worker thread may read the flag.
    return QThread::currentThread() == thread() && m_inTransaction;
}

void DatabaseWorker::beginTransaction()
{
    open().execute("BEGIN");
    m_inTransaction = true;
}

std::exception_ptr DatabaseWorker::endTransaction(std::exception_ptr failure)
{
    if (!failure) {
        try {
            m_connection->execute("COMMIT");
        } catch (...) {
            failure = toDatabaseError(std::current_exception());
        }
    }
    if (failure) {
        // After a failed COMMIT SQLite may already have rolled back; then there is nothing left to undo.
        try {
            m_connection->execute("ROLLBACK");
        } catch (const SQLite::Exception&) {
        }
    }
    m_inTransaction = false;
    m_savepointDepth = 0;
    std::vector<TableWrite> writes = std::move(m_transactionWrites);
    m_transactionWrites.clear();
    if (!failure) {
        announce(writes);
    }
    return failure;
}

void DatabaseWorker::announce(const std::vector<TableWrite>& writes)
{
    if (writes.empty()) {
        return;
    }
    if (m_inTransaction) {
        for (const TableWrite& write : writes) {
            const bool known = std::any_of(m_transactionWrites.begin(), m_transactionWrites.end(),
                [&](const TableWrite& w) { return std::string_view(w.table) == write.table && w.kind == write.kind; });
            if (!known) {
                m_transactionWrites.push_back(write);
            }
        }
        return;
    }
    AppDatabase* owner = &m_owner;
    QMetaObject::invokeMethod(
        owner, [owner, tables = tablesTouchedBy(writes)] { emit owner->tablesUpdated(tables); }, Qt::QueuedConnection);
}

void CloseJob::start(DatabaseWorker& worker)
{
    worker.close();
    QThread::currentThread()->quit();
    continuation().resume();
}

} // namespace detail

AppDatabase::AppDatabase(ConnectionFactory openConnection)
    : m_worker(new detail::DatabaseWorker(*this, std::move(openConnection)))
{
    m_thread.setObjectName(QStringLiteral("AppDatabase"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

AppDatabase::~AppDatabase()
{
    if (!m_closed.exchange(true)) {
        emit closing();
        m_worker->submit(std::make_unique<detail::CloseJob>());
    }
    m_thread.wait();
    delete m_worker;
}

QCoro::Task<void> AppDatabase::close()
{
    if (m_closed.exchange(true)) {
        co_return;
    }
    emit closing();
    co_await detail::SubmitAwaiter(*m_worker, std::make_unique<detail::CloseJob>());
    m_thread.wait();
}

void AppDatabase::throwIfClosed() const
{
    if (m_closed) {
        throw DatabaseException("The database has been closed");
    }
}

QCoro::Task<void> executeStatement(
    AppDatabase& database, std::string sql, std::vector<SqlValue> args, std::vector<TableWrite> writes)
{
    co_await database.run([&sql, &args](DatabaseConnection& connection) { connection.execute(sql, args); }, std::move(writes));
}

AppDatabase::ConnectionFactory openAppDatabase(QString folder)
{
    return [folder]() -> std::unique_ptr<SQLite::Database> {
        const QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder;
        if (dir.isEmpty()) {
            throw DatabaseException("The application-support folder cannot be found");
        }
        if (!QDir().mkpath(dir)) {
            throw DatabaseException("The folder " + QDir::toNativeSeparators(dir).toStdString() + " cannot be created");
        }
        const std::string path = QDir::toNativeSeparators(QDir(dir).filePath(QStringLiteral("brenvik.sqlite"))).toStdString();
        try {
            return std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
        } catch (const SQLite::Exception& error) {
            throw DatabaseException("The database file " + path + " cannot be opened: " + error.what(), error.getErrorCode(),
                error.getExtendedErrorCode());
        }
    };
}

} // namespace brenvik
