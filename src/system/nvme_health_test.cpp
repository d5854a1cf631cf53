#include "system/native_library.h"
#include "system/nvme_health.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using testing::await;

// The library's health-log export played by a table of disks: a disk's page
// starts with its number, so a mixed-up page shows.
struct FakeDisks {
    std::mutex mutex;
    std::vector<std::int32_t> asked;
    std::vector<std::int32_t> sizes;
    std::thread::id thread;
    std::map<std::int32_t, std::int32_t> codes
        = { { 0, 0 }, { 1, 4 }, { 2, 2 }, { 3, 0 }, { 4, 5 }, { 5, 6 }, { 6, 42 }, { 7, 0 }, { 8, -1 } };
    bool throws = false;

    // Set by a test to make the first read hang until released.
    bool stall = false;
    bool released = false;
    std::size_t completed = 0;
    std::condition_variable changed;
};

FakeDisks* disks = nullptr;

std::int32_t fakeReadHealthLog(std::int32_t disk, std::uint8_t* buffer, std::int32_t size, std::int32_t* lastError)
{
    std::unique_lock lock(disks->mutex);
    disks->asked.push_back(disk);
    disks->sizes.push_back(size);
    disks->thread = std::this_thread::get_id();
    if (disks->throws) {
        throw std::runtime_error("the worker broke");
    }
    if (disks->stall) {
        disks->changed.wait_for(lock, 10s, [] { return disks->released; });
    }
    *lastError = 1117;
    const auto found = disks->codes.find(disk);
    const std::int32_t code = disk > 1023 ? 1 : found == disks->codes.end() ? 3 : found->second;
    if (code == 0) {
        std::fill(buffer, buffer + 512, static_cast<std::uint8_t>(0xA0 + disk));
    }
    ++disks->completed;
    disks->changed.notify_all();
    return code;
}

class NvmeHealthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        disks = &fake;
        table.add("NvmeReadHealthLog", fakeReadHealthLog);
    }
    void TearDown() override { disks = nullptr; }

    std::vector<std::int32_t> asked()
    {
        const std::lock_guard lock(fake.mutex);
        return fake.asked;
    }

    FakeDisks fake;
    NativeFunctionTable table;
};

QByteArray pageOf(int disk)
{
    return QByteArray(512, static_cast<char>(0xA0 + disk));
}

NvmeHealthResult status(NvmeLogStatus s)
{
    return NvmeHealthResult { s, std::nullopt };
}

TEST(NvmeLogStatus, NamesRoundTrip)
{
    const char* names[]
        = { "ok", "badArgs", "accessDenied", "noDisk", "notNvme", "unsupported", "readFailed", "nativeMissing", "timedOut" };
    for (const char* name : names) {
        const auto parsed = parseNvmeLogStatus(name);
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(toString(*parsed), QString::fromLatin1(name));
    }
    EXPECT_FALSE(parseNvmeLogStatus("NvmeLogStatus.ok"));
    EXPECT_FALSE(parseNvmeLogStatus("OK"));
}

TEST_F(NvmeHealthTest, AnNvmeDiskGivesItsPageAndASataDiskIsNotNvme)
{
    const NativeLibraryOverride library(&table);
    const NvmeHealthMap results = await(readNvmeHealthLogs({ QStringLiteral("0"), QStringLiteral("1") }));
    EXPECT_EQ(results,
        (NvmeHealthMap { { QStringLiteral("0"), { NvmeLogStatus::ok, pageOf(0) } },
            { QStringLiteral("1"), status(NvmeLogStatus::notNvme) } }));
    EXPECT_EQ(asked(), (std::vector<std::int32_t> { 0, 1 }));
    EXPECT_EQ(fake.sizes, (std::vector<std::int32_t> { 512, 512 }));
    EXPECT_NE(fake.thread, std::this_thread::get_id()) << "the library is called on a worker";
}

TEST_F(NvmeHealthTest, EveryLibraryCodeHasItsStatusAndEachPageIsItsOwn)
{
    const NativeLibraryOverride library(&table);
    const NvmeHealthMap results
        = await(readNvmeHealthLogs({ QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("12"), QStringLiteral("4"),
            QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("1024") }));
    EXPECT_EQ(results,
        (NvmeHealthMap {
            { QStringLiteral("0"), { NvmeLogStatus::ok, pageOf(0) } },
            { QStringLiteral("2"), status(NvmeLogStatus::accessDenied) },
            { QStringLiteral("12"), status(NvmeLogStatus::noDisk) },
            { QStringLiteral("4"), status(NvmeLogStatus::unsupported) },
            { QStringLiteral("5"), status(NvmeLogStatus::readFailed) },
            { QStringLiteral("6"), status(NvmeLogStatus::readFailed) },
            { QStringLiteral("7"), { NvmeLogStatus::ok, pageOf(7) } },
            { QStringLiteral("8"), status(NvmeLogStatus::readFailed) },
            { QStringLiteral("1024"), status(NvmeLogStatus::badArgs) },
        }));
}

TEST_F(NvmeHealthTest, OnlyIdsOfOneToFourDigitsAreRead)
{
    const NativeLibraryOverride library(&table);
    const QStringList notDisks = { QStringLiteral("C:"), QStringLiteral("disk1"), QStringLiteral("12345"), QString(),
        QStringLiteral(" 7"), QStringLiteral("7\n"), QStringLiteral("-1"), QString::fromUtf8("\u0663") }; // an Arabic-Indic three
    EXPECT_TRUE(await(readNvmeHealthLogs(notDisks)).empty());
    EXPECT_TRUE(asked().empty()) << "no worker runs for nothing";

    const NvmeHealthMap results = await(readNvmeHealthLogs(
        { QStringLiteral("3"), QStringLiteral("03"), QStringLiteral("3"), QStringLiteral("0007"), QStringLiteral("C:") }));
    EXPECT_EQ(results,
        (NvmeHealthMap { { QStringLiteral("3"), { NvmeLogStatus::ok, pageOf(3) } },
            { QStringLiteral("03"), { NvmeLogStatus::ok, pageOf(3) } },
            { QStringLiteral("0007"), { NvmeLogStatus::ok, pageOf(7) } } }));
    EXPECT_EQ(asked(), (std::vector<std::int32_t> { 3, 3, 7 }));
}

TEST_F(NvmeHealthTest, WithoutTheLibraryOrItsExportEveryDiskIsNativeMissing)
{
    const NvmeHealthMap expected = { { QStringLiteral("0"), status(NvmeLogStatus::nativeMissing) },
        { QStringLiteral("1"), status(NvmeLogStatus::nativeMissing) } };
    EXPECT_EQ(await(readNvmeHealthLogs({ QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("x") })), expected)
        << "there is no library off Windows";
    {
        const NativeLibraryOverride library(nullptr);
        EXPECT_EQ(await(readNvmeHealthLogs({ QStringLiteral("0"), QStringLiteral("1") })), expected);
    }
    NativeFunctionTable withoutExport;
    withoutExport.add("ReadNetInterfaceCounters", fakeReadHealthLog);
    const NativeLibraryOverride library(&withoutExport);
    EXPECT_EQ(await(readNvmeHealthLogs({ QStringLiteral("0"), QStringLiteral("1") })), expected);
    EXPECT_TRUE(asked().empty());
}

TEST_F(NvmeHealthTest, AWorkerThatFailsGivesEveryDiskReadFailed)
{
    fake.throws = true;
    const NativeLibraryOverride library(&table);
    EXPECT_EQ(await(readNvmeHealthLogs({ QStringLiteral("0"), QStringLiteral("1") })),
        (NvmeHealthMap { { QStringLiteral("0"), status(NvmeLogStatus::readFailed) },
            { QStringLiteral("1"), status(NvmeLogStatus::readFailed) } }));
}

TEST_F(NvmeHealthTest, ADriverThatHangsTimesTheWholeBatchOutAfterFiveSeconds)
{
    fake.stall = true; // would block for 10 s
    const NativeLibraryOverride library(&table);
    const auto started = std::chrono::steady_clock::now();
    const NvmeHealthMap results = await(readNvmeHealthLogs({ QStringLiteral("0"), QStringLiteral("1") }));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(results,
        (NvmeHealthMap { { QStringLiteral("0"), status(NvmeLogStatus::timedOut) },
            { QStringLiteral("1"), status(NvmeLogStatus::timedOut) } }));
    EXPECT_GE(waited, 5s);
    EXPECT_LT(waited, 9s) << "the batch gave up at its limit, not when the driver answered after 10 s";

    // The late worker runs on to the end of its batch; let it, before the fake goes away.
    std::unique_lock lock(fake.mutex);
    fake.released = true;
    fake.changed.notify_all();
    EXPECT_TRUE(fake.changed.wait_for(lock, 5s, [this] { return fake.completed == 2; }));
}

TEST(NvmeHealthReaderHolder, DefaultsToTheBatchReader)
{
    AppContainer container;
    const NvmeHealthReader& reader = container.read(nvmeHealthReaderHolder).value();
    ASSERT_TRUE(reader);
    EXPECT_EQ(await(reader({ QStringLiteral("0") })),
        (NvmeHealthMap { { QStringLiteral("0"), NvmeHealthResult { NvmeLogStatus::nativeMissing, std::nullopt } } }));
}

} // namespace
} // namespace brenvik
