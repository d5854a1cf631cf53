#include "rescue/capacity_test_engine.h"

#include "base/app_localizations.h"
#include "system/failure.h"
#include "system/probe_errors.h"

#include <openssl/evp.h>

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace brenvik {

std::optional<CapacityTestPlan> planCapacityTest(std::int64_t freeBytes)
{
    CapacityTestPlan plan;
    plan.reserve = std::clamp(static_cast<std::int64_t>(std::llround(static_cast<double>(freeBytes) * capacity::reserveShare)),
        capacity::minimumReserve, capacity::maximumReserve);
    const std::int64_t rest = freeBytes - plan.reserve;
    plan.testBytes = rest / capacity::alignment * capacity::alignment;
    if (rest < 0 || plan.testBytes < capacity::minimumTestBytes) {
        return std::nullopt;
    }
    plan.checkpoints = capacity::fallbackCheckpoints;
    for (int n = capacity::mostCheckpoints; n >= capacity::fewestSpreadCheckpoints; --n) {
        if (plan.testBytes / n >= capacity::minimumShareBytes) {
            plan.checkpoints = n;
            break;
        }
    }
    return plan;
}

std::int64_t checkpointTarget(const CapacityTestPlan& plan, int j)
{
    return plan.testBytes * j / plan.checkpoints / capacity::alignment * capacity::alignment;
}

QString capacityTestFileName(int index)
{
    return QStringLiteral("bvflashtest_%1.bin").arg(index, 3, 10, QLatin1Char('0'));
}

bool isCapacityTestFileName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^bvflashtest(_[0-9]{3,})?\\.bin$"));
    return pattern.match(name).hasMatch();
}

void deleteCapacityTestFiles(CapacityVolume& volume)
{
    std::vector<QString> names;
    try {
        names = volume.rootFileNames();
    } catch (...) {
        return;
    }
    for (const QString& name : names) {
        if (!isCapacityTestFileName(name)) {
            continue;
        }
        try {
            volume.removeFile(name);
        } catch (...) {
            // A file that stays is removed by the next run's clean-up.
        }
    }
}

void deleteCapacityTestFiles(const QString& rootFolder)
{
    const QString letter = rootFolder.left(1);
    try {
        const std::unique_ptr<CapacityVolume> volume = systemCapacityVolume(letter);
        deleteCapacityTestFiles(*volume);
    } catch (...) {
        // Not a drive root: nothing to delete.
    }
}

namespace {

struct WrittenCheckpoint {
    int fileIndex = 0;
    std::int64_t offset = 0;
    std::string hash;
    std::int64_t position = 0;
};

struct Cancelled { };

std::string sha256Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0x0F];
    }
    return hex;
}

void fillRandom(std::string& buffer, std::mt19937& random)
{
    for (std::size_t i = 0; i + 4 <= buffer.size(); i += 4) {
        const std::uint32_t word = random();
        std::memcpy(buffer.data() + i, &word, 4);
    }
}

// The test files of one run, written one after another.
class TestFiles {
public:
    explicit TestFiles(CapacityVolume& volume) : m_volume(volume) {}

    void openNext()
    {
        if (m_writer) {
            m_writer->flush();
            m_writer.reset();
            ++m_index;
        }
        m_writer = m_volume.createFile(capacityTestFileName(m_index));
        m_count = 0;
    }

    void write(std::string_view bytes)
    {
        m_writer->write(bytes);
        m_count += static_cast<std::int64_t>(bytes.size());
    }

    void finish()
    {
        if (m_writer) {
            m_writer->flush();
            m_writer.reset();
        }
    }

    // Closing a file that failed: its failures no longer matter.
    void abandon() noexcept { m_writer.reset(); }

    int index() const { return m_index; }
    std::int64_t count() const { return m_count; }

private:
    CapacityVolume& m_volume;
    std::unique_ptr<CapacityFileWriter> m_writer;
    int m_index = 0;
    std::int64_t m_count = 0;
};

CapacityCheckpoint judged(const WrittenCheckpoint& checkpoint, const std::optional<std::string>& data)
{
    if (!data || data->size() != static_cast<std::size_t>(capacity::blockBytes)) {
        return { checkpoint.position, false, true };
    }
    return { checkpoint.position, sha256Hex(*data) == checkpoint.hash, false };
}

// The checkpoints [begin, end) of one file through the ordinary, cached file
// interface, for a file system that refuses uncached reads.
void verifyBuffered(CapacityVolume& volume, const QString& name, const std::vector<WrittenCheckpoint>& written,
    std::size_t begin, std::size_t end, std::vector<CapacityCheckpoint>& outcomes)
{
    std::unique_ptr<CapacityFileReader> buffered;
    try {
        buffered = volume.openBuffered(name);
    } catch (const FileSystemError&) {
        for (std::size_t i = begin; i < end; ++i) {
            outcomes[i] = judged(written[i], std::nullopt);
        }
        return;
    }
    for (std::size_t i = begin; i < end; ++i) {
        try {
            outcomes[i] = judged(written[i], buffered->readAt(static_cast<std::uint64_t>(written[i].offset), capacity::blockBytes));
        } catch (const FileSystemError&) {
            outcomes[i] = judged(written[i], std::nullopt);
        }
    }
    try {
        buffered->close();
    } catch (...) {
    }
}

// Uncached reads kept outstanding at once. A drive answers a few reads in
// flight much faster than the same reads one after another, and each block is
// hashed while the others are read.
constexpr std::size_t readLanes = 4;

// One uncached reader of a file and the checkpoints it reads, in write order.
struct ReadLane {
    std::unique_ptr<CapacityBlockReader> reader;
    std::vector<std::size_t> checkpoints;
};

// Runs every lane, up to `readLanes` at a time, the calling thread among
// them; each reader is used by one thread only. The first failure (not a
// read problem: those are outcomes) is passed on once every lane stopped.
void readLanesAtOnce(std::vector<ReadLane>& lanes, const std::vector<WrittenCheckpoint>& written,
    std::vector<CapacityCheckpoint>& outcomes)
{
    std::atomic<std::size_t> next { 0 };
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t l = next++; l < lanes.size(); l = next++) {
                for (const std::size_t i : lanes[l].checkpoints) {
                    outcomes[i] = judged(written[i], lanes[l].reader->read(static_cast<std::uint64_t>(written[i].offset)));
                }
            }
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure) {
                failure = std::current_exception();
            }
            next = lanes.size();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < std::min(readLanes, lanes.size()); ++t) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break; // fewer threads: the calling thread reads the rest
            }
        }
        work();
    }
    for (ReadLane& lane : lanes) {
        lane.reader->close();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The outcomes in the order of `written`: file by file, each file in write order.
std::vector<CapacityCheckpoint> verify(CapacityVolume& volume, const std::vector<WrittenCheckpoint>& written, bool& uncachedReads)
{
    std::vector<CapacityCheckpoint> outcomes(written.size());
    std::vector<ReadLane> lanes;
    for (std::size_t begin = 0, end = 0; begin < written.size(); begin = end) {
        const int index = written[begin].fileIndex;
        end = begin;
        while (end < written.size() && written[end].fileIndex == index) {
            ++end;
        }
        const QString name = capacityTestFileName(index);
        std::unique_ptr<CapacityBlockReader> first = volume.openUncached(name);
        if (!first) {
            verifyBuffered(volume, name, written, begin, end, outcomes);
            uncachedReads = false;
            continue;
        }
        // Lane k of the file reads its checkpoints k, k + lanes, ... so that
        // the reads in flight lie close together.
        std::vector<ReadLane> fileLanes;
        fileLanes.push_back({ std::move(first), {} });
        while (fileLanes.size() < std::min(readLanes, end - begin)) {
            std::unique_ptr<CapacityBlockReader> more = volume.openUncached(name);
            if (!more) {
                break;
            }
            fileLanes.push_back({ std::move(more), {} });
        }
        for (std::size_t i = begin; i < end; ++i) {
            fileLanes[(i - begin) % fileLanes.size()].checkpoints.push_back(i);
        }
        std::move(fileLanes.begin(), fileLanes.end(), std::back_inserter(lanes));
    }
    readLanesAtOnce(lanes, written, outcomes);
    return outcomes;
}

CapacityRunOutcome writeAndVerify(CapacityVolume& volume, TestFiles& files, const CapacityCancelled& cancelled,
    const CapacityProgress& progress, const CapacityTestPlan& plan)
{
    std::mt19937 random(std::random_device {}());
    std::string filler(capacity::fillerBytes, '\0');
    fillRandom(filler, random);
    std::string block(capacity::blockBytes, '\0');

    std::vector<WrittenCheckpoint> checkpoints;
    std::int64_t written = 0;
    std::optional<std::int64_t> stoppedAt;
    const auto checkCancel = [&cancelled] {
        if (cancelled && cancelled()) {
            throw Cancelled {};
        }
    };
    const auto report = [&] {
        if (progress) {
            progress(written, plan.testBytes);
        }
    };
    try {
        files.openNext();
        for (int j = 0; j < plan.checkpoints; ++j) {
            const std::int64_t target = checkpointTarget(plan, j);
            while (written < target) {
                checkCancel();
                if (files.count() >= capacity::fileLimit) {
                    files.openNext();
                }
                const std::int64_t chunk
                    = std::min({ target - written, capacity::fillerBytes, capacity::fileLimit - files.count() });
                files.write(std::string_view(filler.data(), static_cast<std::size_t>(chunk)));
                written += chunk;
                report();
            }
            checkCancel();
            if (capacity::fileLimit - files.count() < capacity::blockBytes) {
                files.openNext();
            }
            fillRandom(block, random);
            WrittenCheckpoint checkpoint { files.index(), files.count(), sha256Hex(block), written };
            files.write(block);
            checkpoints.push_back(std::move(checkpoint));
            written += capacity::blockBytes;
            report();
        }
        files.finish();
    } catch (const FileSystemError&) {
        if (checkpoints.empty()) {
            throw;
        }
        files.abandon();
        stoppedAt = written;
    }
    bool uncachedReads = true;
    std::vector<CapacityCheckpoint> outcomes = verify(volume, checkpoints, uncachedReads);
    return { CapacityTestResult { written, std::move(outcomes), std::nullopt, uncachedReads, stoppedAt }, CapacityStop::none, nullptr };
}

CapacityRunOutcome stopped(CapacityStop stop, std::exception_ptr failure = nullptr)
{
    return { CapacityTestResult {}, stop, std::move(failure) };
}

} // namespace

CapacityRunOutcome runCapacityTestWork(CapacityVolume& volume, const CapacityCancelled& cancelled,
    const CapacityProgress& progress, std::int64_t freeBytes)
{
    const std::optional<CapacityTestPlan> plan = planCapacityTest(freeBytes);
    if (!plan) {
        return stopped(CapacityStop::notEnoughSpace);
    }
    deleteCapacityTestFiles(volume);
    TestFiles files(volume);
    CapacityRunOutcome outcome;
    try {
        outcome = writeAndVerify(volume, files, cancelled, progress, *plan);
    } catch (const Cancelled&) {
        outcome = stopped(CapacityStop::cancelled);
    } catch (...) {
        outcome = stopped(CapacityStop::failed, std::current_exception());
    }
    files.abandon();
    deleteCapacityTestFiles(volume);
    return outcome;
}

CapacityTestResult capacityTestResultOf(CapacityRunOutcome outcome)
{
    const AppLocalizations& l = currentAppLocalizations();
    switch (outcome.stop) {
    case CapacityStop::none:
        return std::move(outcome.result);
    case CapacityStop::notEnoughSpace:
        outcome.result.error = l.capacityNotEnoughSpace();
        break;
    case CapacityStop::cancelled:
        outcome.result.error = l.capacityCancelled();
        break;
    case CapacityStop::failed:
        outcome.result.error = describeProbeError(outcome.failure);
        break;
    }
    return std::move(outcome.result);
}

CapacityTestResult runCapacityTest(CapacityVolume& volume, const CapacityCancelled& cancelled,
    const CapacityProgress& progress, std::int64_t freeBytes)
{
    return capacityTestResultOf(runCapacityTestWork(volume, cancelled, progress, freeBytes));
}

CapacityTestResult runCapacityTest(const QString& driveLetter, const CapacityCancelled& cancelled,
    const CapacityProgress& progress, std::int64_t freeBytes)
{
    if (!planCapacityTest(freeBytes)) {
        // Too little space touches no file, not even to look for old ones.
        return capacityTestResultOf(stopped(CapacityStop::notEnoughSpace));
    }
    std::unique_ptr<CapacityVolume> volume;
    try {
        volume = systemCapacityVolume(driveLetter);
    } catch (...) {
        return capacityTestResultOf(stopped(CapacityStop::failed, std::current_exception()));
    }
    return runCapacityTest(*volume, cancelled, progress, freeBytes);
}

} // namespace brenvik
