// The history store against hand-written SQL on the SQLite C API, over the same
// file: 5,000 machines with 10 scans each, every stored summary about 4 KB of
// JSON. Both sides turn every row into a record of their own; ours also hops
// to the database's worker thread and back, as every caller of the program does.
#include "base/json.h"
#include "data/app_database.h"
#include "data/history_store.h"
#include "data/settings_store.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace brenvik;

constexpr int kDevices = 5000;
constexpr int kSessionsPerDevice = 10;
constexpr int kInsertedSessions = 10000;
constexpr std::int64_t kFirstScan = 1'700'000'000;

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void exec(sqlite3* db, const char* sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

template <typename T> T await(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

// A scan summary shaped like the program's: identity, memory, battery, disks,
// display and an inventory of parts, filled until it is about 4 KB.
std::string summaryText(int device, int session)
{
    Json summary = {
        { "manufacturer", "Dell Inc." },
        { "model", "Latitude 7420" },
        { "serialNumber", "SN" + std::to_string(device) },
        { "cpuName", "11th Gen Intel(R) Core(TM) i7-1185G7 @ 3.00GHz" },
        { "ramTotalBytes", 17179869184 },
        { "batteryHealthPercent", 70.0 + (device + session) % 30 },
        { "batteryCycleCount", 100 + session * 7 },
        { "score", 60 + (device * 7 + session) % 40 },
        { "gradeLabel", "B" },
        { "criticalIssues", Json::array() },
    };
    for (int disk = 0; disk < 2; ++disk) {
        summary["disks"].push_back({ { "model", "Samsung SSD 980 PRO 1TB" },
            { "serial", "S5GXNF0R" + std::to_string(device * 10 + disk) }, { "mediaKind", "ssd" }, { "verdict", "healthy" },
            { "wearPercent", session + disk }, { "sizeBytes", 1000204886016 }, { "temperatureC", 38 + session % 10 } });
    }
    // The number of parts that reaches 4 KB, found once.
    static int parts = 0;
    const auto addPart = [&](int part) {
        summary["inventory"].push_back({ { "kind", "memoryModule" }, { "slot", "DIMM" + std::to_string(part) },
            { "vendor", "SK Hynix" }, { "model", "HMA82GS6DJR8N-XN" }, { "serial", std::to_string(device * 100 + part) },
            { "bytes", 8589934592 }, { "year", 2021 }, { "week", 12 + part } });
    };
    if (parts == 0) {
        while (summary.dump().size() < 4000) {
            addPart(parts++);
        }
    } else {
        for (int part = 0; part < parts; ++part) {
            addPart(part);
        }
    }
    return summary.dump();
}

std::string deviceId(int device)
{
    return "device-" + std::to_string(device);
}

std::string sessionId(int device, int session)
{
    return "session-" + std::to_string(device) + "-" + std::to_string(session);
}

// Creates the schema through the program, then fills the file with plain SQL.
void createHistory(const QString& folder, int sessionsPerDevice)
{
    {
        AppDatabase database(openAppDatabase(folder));
        await(readSetting(database, QStringLiteral("app_locale")));
        await(database.close());
    }
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QDir(folder).filePath("brenvik.sqlite").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db,
        "open");
    exec(db, "BEGIN");
    sqlite3_stmt* device = nullptr;
    sqlite3_stmt* session = nullptr;
    check(sqlite3_prepare_v2(
              db, "INSERT INTO devices VALUES (?, ?, 'Dell Inc.', 'Latitude 7420', ?, 'i7-1185G7', ?, ?)", -1, &device, nullptr),
        db, "prepare");
    check(sqlite3_prepare_v2(db, "INSERT INTO scan_sessions (id, device_id, started_at, summary_json) VALUES (?, ?, ?, ?)", -1,
              &session, nullptr),
        db, "prepare");
    for (int d = 0; d < kDevices; ++d) {
        const std::string id = deviceId(d);
        const std::string serial = "SN" + std::to_string(d);
        sqlite3_bind_text(device, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(device, 2, ("fp-" + id).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(device, 3, serial.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(device, 4, kFirstScan);
        sqlite3_bind_int64(device, 5, kFirstScan + d * 60);
        check(sqlite3_step(device), db, "device");
        sqlite3_reset(device);
        for (int s = 0; s < sessionsPerDevice; ++s) {
            const std::string summary = summaryText(d, s);
            sqlite3_bind_text(session, 1, sessionId(d, s).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(session, 2, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(session, 3, kFirstScan + d * 60 + s * 86400);
            sqlite3_bind_text(session, 4, summary.c_str(), static_cast<int>(summary.size()), SQLITE_TRANSIENT);
            check(sqlite3_step(session), db, "session");
            sqlite3_reset(session);
        }
    }
    sqlite3_finalize(device);
    sqlite3_finalize(session);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// What hand-written code would read the rows into.
struct PlainDevice {
    std::string id, fingerprint, manufacturer, model, serialNumber, cpuName;
    std::int64_t firstSeenAt = 0, lastSeenAt = 0;
};

struct PlainSession {
    std::string id, deviceId;
    std::int64_t startedAt = 0;
    std::string scanType;
    std::optional<std::int64_t> overallScore;
    std::string overallGrade, customerName, customerPhone;
    std::optional<double> batteryHealthPercent;
    std::optional<std::int64_t> batteryCycleCount;
    std::string storageVerdict;
    std::optional<std::int64_t> storageWearPercent;
    std::int64_t ramTotalBytes = 0;
    std::string summaryJson, notes;
};

struct PlainEntry {
    PlainDevice device;
    std::optional<PlainSession> latest;
};

std::string text(sqlite3_stmt* st, int i)
{
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

std::optional<std::int64_t> optionalInt(sqlite3_stmt* st, int i)
{
    return sqlite3_column_type(st, i) == SQLITE_NULL ? std::nullopt : std::optional(sqlite3_column_int64(st, i));
}

PlainSession readSession(sqlite3_stmt* st, int at)
{
    PlainSession s;
    s.id = text(st, at);
    s.deviceId = text(st, at + 1);
    s.startedAt = sqlite3_column_int64(st, at + 2);
    s.scanType = text(st, at + 3);
    s.overallScore = optionalInt(st, at + 4);
    s.overallGrade = text(st, at + 5);
    s.customerName = text(st, at + 6);
    s.customerPhone = text(st, at + 7);
    if (sqlite3_column_type(st, at + 8) != SQLITE_NULL) {
        s.batteryHealthPercent = sqlite3_column_double(st, at + 8);
    }
    s.batteryCycleCount = optionalInt(st, at + 9);
    s.storageVerdict = text(st, at + 10);
    s.storageWearPercent = optionalInt(st, at + 11);
    s.ramTotalBytes = sqlite3_column_int64(st, at + 12);
    s.summaryJson = text(st, at + 13);
    s.notes = text(st, at + 14);
    return s;
}

constexpr const char* kSessionColumns = "id, device_id, started_at, scan_type, overall_score, overall_grade, customer_name, "
                                        "customer_phone, battery_health_percent, battery_cycle_count, storage_verdict, "
                                        "storage_wear_percent, ram_total_bytes, summary_json, notes";

// The two files every run reads, written once beside the benchmark and kept,
// so that each benchmark can run in a process of its own without rebuilding
// 200 MB of history: the full history, and the devices alone for inserting into.
QString dataFolder(const char* name, int sessionsPerDevice)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/history_store_data_v1/" + name;
    const QString done = folder + "/complete";
    if (!QFile::exists(done)) {
        std::fprintf(stderr, "Writing %d devices with %d scans each to %s...\n", kDevices, sessionsPerDevice, qPrintable(folder));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        createHistory(folder, sessionsPerDevice);
        QFile(done).open(QIODevice::WriteOnly);
    }
    return folder;
}

class Fixture {
public:
    Fixture()
        : m_full(dataFolder("full", kSessionsPerDevice))
        , m_devicesOnly(dataFolder("devices_only", 0))
    {
        m_database = std::make_unique<AppDatabase>(openAppDatabase(m_full));
        await(readSetting(*m_database, QStringLiteral("app_locale")));
        const std::string file = QDir(m_full).filePath("brenvik.sqlite").toStdString();
        check(sqlite3_open_v2(file.c_str(), &m_raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), m_raw, "open");
        exec(m_raw, "PRAGMA foreign_keys = ON");
    }

    ~Fixture()
    {
        sqlite3_close(m_raw);
        await(m_database->close());
    }

    AppDatabase& database() { return *m_database; }
    sqlite3* raw() { return m_raw; }
    // A copy of the devices-only file, made afresh for each insert run.
    QString freshCopy(QTemporaryDir& into) const
    {
        QFile::copy(QDir(m_devicesOnly).filePath("brenvik.sqlite"), into.filePath("brenvik.sqlite"));
        return into.path();
    }

private:
    QString m_full;
    QString m_devicesOnly;
    std::unique_ptr<AppDatabase> m_database;
    sqlite3* m_raw = nullptr;
};

Fixture* g_fixture = nullptr;

// CPU time of every thread of the process: ours works on the database's
// worker, which the benchmark's own CPU column does not see.
double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Reports the process CPU time per iteration, in the benchmark's time unit, as "all_threads_cpu".
class ProcessCpu {
public:
    explicit ProcessCpu(benchmark::State& state)
        : m_state(state)
        , m_start(processCpuSeconds())
    {
    }
    ~ProcessCpu()
    {
        m_state.counters["all_threads_cpu_ms"]
            = benchmark::Counter((processCpuSeconds() - m_start - m_paused) * 1e3, benchmark::Counter::kAvgIterations);
    }
    void pause() { m_pauseStart = processCpuSeconds(); }
    void resume() { m_paused += processCpuSeconds() - m_pauseStart; }

private:
    benchmark::State& m_state;
    double m_start;
    double m_pauseStart = 0;
    double m_paused = 0;
};

// Keeps a result alive and checks that it has the rows it should.
template <typename Rows> void keepResult(benchmark::State& state, const Rows& rows, std::size_t expected)
{
    if (rows.size() != expected) {
        state.SkipWithError("wrong number of rows");
    }
    benchmark::DoNotOptimize(rows);
}

void BM_LatestScanPerDevice_HistoryStore(benchmark::State& state)
{
    ProcessCpu cpu(state);
    for (auto _ : state) {
        std::vector<DeviceHistoryEntry> entries = await(latestScanPerDevice(g_fixture->database()));
        keepResult(state, entries, kDevices);
    }
}

void BM_LatestScanPerDevice_RawSqlite(benchmark::State& state)
{
    sqlite3* db = g_fixture->raw();
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT d.id, d.fingerprint, d.manufacturer, d.model, d.serial_number, d.cpu_name, "
                                        "d.first_seen_at, d.last_seen_at, s.")
        + "id, s.device_id, s.started_at, s.scan_type, s.overall_score, s.overall_grade, s.customer_name, "
          "s.customer_phone, s.battery_health_percent, s.battery_cycle_count, s.storage_verdict, s.storage_wear_percent, "
          "s.ram_total_bytes, s.summary_json, s.notes FROM devices d LEFT JOIN scan_sessions s ON s.device_id = d.id "
          "AND s.rowid = (SELECT s2.rowid FROM scan_sessions s2 WHERE s2.device_id = d.id "
          "ORDER BY s2.started_at DESC, s2.rowid DESC LIMIT 1) ORDER BY d.last_seen_at DESC";
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
    ProcessCpu cpu(state);
    for (auto _ : state) {
        std::vector<PlainEntry> entries;
        while (sqlite3_step(st) == SQLITE_ROW) {
            PlainEntry e;
            e.device = { text(st, 0), text(st, 1), text(st, 2), text(st, 3), text(st, 4), text(st, 5),
                sqlite3_column_int64(st, 6), sqlite3_column_int64(st, 7) };
            if (sqlite3_column_type(st, 8) != SQLITE_NULL) {
                e.latest = readSession(st, 8);
            }
            entries.push_back(std::move(e));
        }
        sqlite3_reset(st);
        keepResult(state, entries, kDevices);
    }
    sqlite3_finalize(st);
}

void BM_SessionsOfDevice_HistoryStore(benchmark::State& state)
{
    int device = 0;
    ProcessCpu cpu(state);
    for (auto _ : state) {
        std::vector<ScanSession> sessions
            = await(sessionsOfDevice(g_fixture->database(), QString::fromStdString(deviceId(device))));
        device = (device + 7919) % kDevices;
        keepResult(state, sessions, kSessionsPerDevice);
    }
}

void BM_SessionsOfDevice_RawSqlite(benchmark::State& state)
{
    sqlite3* db = g_fixture->raw();
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT ") + kSessionColumns
        + " FROM scan_sessions WHERE device_id = ? ORDER BY started_at DESC, rowid DESC";
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
    int device = 0;
    ProcessCpu cpu(state);
    for (auto _ : state) {
        const std::string id = deviceId(device);
        device = (device + 7919) % kDevices;
        sqlite3_bind_text(st, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_STATIC);
        std::vector<PlainSession> sessions;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sessions.push_back(readSession(st, 0));
        }
        sqlite3_reset(st);
        keepResult(state, sessions, kSessionsPerDevice);
    }
    sqlite3_finalize(st);
}

// The sessions to insert, as each side holds them before writing.
struct NewSession {
    std::string id, deviceId, summary;
    std::int64_t startedAt;
    int score;
};

const std::vector<NewSession>& newSessions()
{
    static const std::vector<NewSession> sessions = [] {
        std::vector<NewSession> list;
        for (int i = 0; i < kInsertedSessions; ++i) {
            const int device = i % kDevices;
            list.push_back({ sessionId(device, 100 + i / kDevices), deviceId(device), summaryText(device, i),
                kFirstScan + 900 * 86400 + i, 60 + i % 40 });
        }
        return list;
    }();
    return sessions;
}

ScanSessionsCompanion companionOf(const NewSession& s)
{
    ScanSessionsCompanion c = ScanSessionsCompanion::insert(
        QString::fromStdString(s.id), QString::fromStdString(s.deviceId), QDateTime::fromSecsSinceEpoch(s.startedAt), s.summary);
    c.overallScore = std::optional<std::int64_t>(s.score);
    c.overallGrade = QStringLiteral("B");
    c.customerName = QString();
    c.customerPhone = QString();
    c.batteryHealthPercent = std::optional<double>(87.5);
    c.batteryCycleCount = std::optional<std::int64_t>(312);
    c.storageVerdict = QStringLiteral("healthy");
    c.storageWearPercent = std::optional<std::int64_t>(3);
    c.ramTotalBytes = std::int64_t { 17179869184 };
    return c;
}

QCoro::Task<void> insertAll(AppDatabase& database, const std::vector<ScanSessionsCompanion>& sessions)
{
    co_await database.transaction([&]() -> QCoro::Task<void> {
        for (const ScanSessionsCompanion& session : sessions) {
            co_await insertSession(database, session);
        }
    });
}

void BM_Insert10000Sessions_HistoryStore(benchmark::State& state)
{
    std::vector<ScanSessionsCompanion> companions;
    for (const NewSession& s : newSessions()) {
        companions.push_back(companionOf(s));
    }
    ProcessCpu cpu(state);
    for (auto _ : state) {
        state.PauseTiming();
        cpu.pause();
        QTemporaryDir dir;
        auto database = std::make_unique<AppDatabase>(openAppDatabase(g_fixture->freshCopy(dir)));
        await(readSetting(*database, QStringLiteral("app_locale")));
        cpu.resume();
        state.ResumeTiming();

        QCoro::waitFor(insertAll(*database, companions));

        state.PauseTiming();
        cpu.pause();
        await(database->close());
        cpu.resume();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInsertedSessions);
}

void BM_Insert10000Sessions_RawSqlite(benchmark::State& state)
{
    const std::vector<NewSession>& sessions = newSessions();
    ProcessCpu cpu(state);
    for (auto _ : state) {
        state.PauseTiming();
        cpu.pause();
        QTemporaryDir dir;
        const std::string file = QDir(g_fixture->freshCopy(dir)).filePath("brenvik.sqlite").toStdString();
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), db, "open");
        exec(db, "PRAGMA foreign_keys = ON");
        cpu.resume();
        state.ResumeTiming();

        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db,
                  "INSERT INTO scan_sessions (id, device_id, started_at, overall_score, overall_grade, "
                  "customer_name, customer_phone, battery_health_percent, battery_cycle_count, "
                  "storage_verdict, storage_wear_percent, ram_total_bytes, summary_json) "
                  "VALUES (?, ?, ?, ?, 'B', '', '', 87.5, 312, 'healthy', 3, 17179869184, ?)",
                  -1, &st, nullptr),
            db, "prepare");
        exec(db, "BEGIN");
        for (const NewSession& s : sessions) {
            sqlite3_bind_text(st, 1, s.id.c_str(), static_cast<int>(s.id.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, s.deviceId.c_str(), static_cast<int>(s.deviceId.size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, s.startedAt);
            sqlite3_bind_int(st, 4, s.score);
            sqlite3_bind_text(st, 5, s.summary.c_str(), static_cast<int>(s.summary.size()), SQLITE_STATIC);
            check(sqlite3_step(st), db, "insert");
            sqlite3_reset(st);
        }
        exec(db, "COMMIT");
        sqlite3_finalize(st);

        state.PauseTiming();
        cpu.pause();
        sqlite3_close(db);
        cpu.resume();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInsertedSessions);
}

// Not a comparison: what one hop to the worker thread and back costs, which
// every statement of the program pays so that the caller's thread never waits.
void BM_EmptyStatementRoundTrip_HistoryStore(benchmark::State& state)
{
    ProcessCpu cpu(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(await(g_fixture->database().run([](DatabaseConnection&) { return 1; })));
    }
}

BENCHMARK(BM_EmptyStatementRoundTrip_HistoryStore)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LatestScanPerDevice_HistoryStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LatestScanPerDevice_RawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SessionsOfDevice_HistoryStore)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SessionsOfDevice_RawSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Insert10000Sessions_HistoryStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Insert10000Sessions_RawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Fixture fixture;
        g_fixture = &fixture;
        benchmark::RunSpecifiedBenchmarks();
        g_fixture = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
