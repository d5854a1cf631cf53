#include "system/nvme_health.h"

#include "system/native_library.h"

#include <QCoro/QCoroSignal>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace brenvik {

namespace {

using namespace std::chrono_literals;

constexpr auto kBatchLimit = 5s;
constexpr std::int32_t kPageBytes = 512;

struct Disk {
    QString id;
    std::int32_t number = 0;
};

// One to four ASCII digits and nothing else; leading zeros are allowed.
std::optional<std::int32_t> diskNumberOf(const QString& id)
{
    if (id.isEmpty() || id.size() > 4
        || !std::all_of(id.begin(), id.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })) {
        return std::nullopt;
    }
    return id.toInt();
}

NvmeLogStatus nvmeStatusOfCode(std::int32_t code)
{
    switch (code) {
    case 0:
        return NvmeLogStatus::ok;
    case 1:
        return NvmeLogStatus::badArgs;
    case 2:
        return NvmeLogStatus::accessDenied;
    case 3:
        return NvmeLogStatus::noDisk;
    case 4:
        return NvmeLogStatus::notNvme;
    case 5:
        return NvmeLogStatus::unsupported;
    default:
        return NvmeLogStatus::readFailed;
    }
}

NvmeHealthMap everyDisk(const std::vector<Disk>& disks, NvmeLogStatus status)
{
    NvmeHealthMap results;
    for (const Disk& disk : disks) {
        results[disk.id] = NvmeHealthResult { status, std::nullopt };
    }
    return results;
}

// Runs on the worker thread: its own bindings, its own buffers.
NvmeHealthMap readBatch(const std::vector<Disk>& disks)
{
    const std::optional<NvmeBindings> bindings = NvmeBindings::bind(nativeLibrary());
    if (!bindings) {
        return everyDisk(disks, NvmeLogStatus::nativeMissing);
    }
    std::array<std::uint8_t, kPageBytes> page {};
    std::int32_t lastError = 0;
    NvmeHealthMap results;
    for (const Disk& disk : disks) {
        page.fill(0);
        lastError = 0;
        const NvmeLogStatus status = nvmeStatusOfCode(bindings->readHealthLog(disk.number, page.data(), kPageBytes, &lastError));
        std::optional<QByteArray> copy;
        if (status == NvmeLogStatus::ok) {
            copy = QByteArray(reinterpret_cast<const char*>(page.data()), kPageBytes);
        }
        results[disk.id] = NvmeHealthResult { status, std::move(copy) };
    }
    return results;
}

} // namespace

QString toString(NvmeLogStatus status)
{
    const std::string_view name = kNvmeLogStatusNames[static_cast<std::size_t>(status)];
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

std::optional<NvmeLogStatus> parseNvmeLogStatus(std::string_view name)
{
    for (std::size_t i = 0; i < kNvmeLogStatusNames.size(); ++i) {
        if (kNvmeLogStatusNames[i] == name) {
            return static_cast<NvmeLogStatus>(i);
        }
    }
    return std::nullopt;
}

QCoro::Task<NvmeHealthMap> readNvmeHealthLogs(QStringList diskIds)
{
    std::vector<Disk> disks;
    for (const QString& id : diskIds) {
        const std::optional<std::int32_t> number = diskNumberOf(id);
        const bool seen = std::any_of(disks.begin(), disks.end(), [&id](const Disk& d) { return d.id == id; });
        if (number && !seen) {
            disks.push_back(Disk { id, *number });
        }
    }
    if (disks.empty()) {
        co_return NvmeHealthMap {};
    }

    const auto deadline = std::chrono::steady_clock::now() + kBatchLimit;
    QPromise<NvmeHealthMap> promise;
    QFuture<NvmeHealthMap> future = promise.future();
    promise.start();
    try {
        // Detached: a storage driver that hangs keeps only this thread, which
        // finishes its batch in its own time and is then forgotten.
        std::thread([promise = std::move(promise), disks]() mutable {
            try {
                promise.addResult(readBatch(disks));
            } catch (...) {
                promise.setException(std::current_exception());
            }
            promise.finish();
        }).detach();
    } catch (...) {
        co_return everyDisk(disks, NvmeLogStatus::readFailed);
    }

    QFutureWatcher<NvmeHealthMap> watcher;
    watcher.setFuture(future);
    // Qt's timers may fire a little early, so wait again until the deadline has really passed.
    for (;;) {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (future.isFinished() || remaining.count() <= 0) {
            break;
        }
        co_await qCoro(&watcher, &QFutureWatcherBase::finished, remaining);
    }
    if (!future.isFinished()) {
        co_return everyDisk(disks, NvmeLogStatus::timedOut);
    }
    try {
        co_return future.result();
    } catch (...) {
        co_return everyDisk(disks, NvmeLogStatus::readFailed);
    }
}

} // namespace brenvik
