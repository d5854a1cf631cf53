#include "programs/minidump_files.h"

#include "programs/dump_builder_test_support.h"
#include "system/file_layer_test_support.h"
#include "system/probe_errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace brenvik {
namespace {

using testing::DumpBuilder;
using Driver = DumpBuilder::Driver;

constexpr std::uint64_t kKernelBase = 0xFFFFF80570000000ULL;
constexpr std::uint64_t kGpuBase = 0xFFFFF80590000000ULL;

Driver kernel() { return { u"\\SystemRoot\\system32\\ntoskrnl.exe", kKernelBase, 0x1000000 }; }
Driver gpu() { return { u"\\SystemRoot\\System32\\DriverStore\\FileRepository\\nv.inf_amd64\\nvlddmkm.sys", kGpuBase, 0x200000 }; }

// The kernel, the graphics driver and small drivers up to `count` entries, each valid.
std::vector<Driver> manyDrivers(int count)
{
    std::vector<Driver> drivers { kernel(), gpu() };
    for (int i = 2; i < count; ++i) {
        drivers.push_back({ u"d.sys", 0xFFFFF80600000000ULL + static_cast<std::uint64_t>(i) * 0x1000, 0x1000 });
    }
    return drivers;
}

// A 0xD1 small dump whose fourth parameter (the faulting address) is `address`.
DumpBuilder d1At(std::uint64_t address, const std::vector<Driver>& drivers = { kernel(), gpu() })
{
    return DumpBuilder::bits64(0xD1, { 0x10, 2, 0, address }).smallDump(drivers);
}

QByteArray headerWith(const char* start, int size)
{
    QByteArray bytes(size, '\0');
    bytes.replace(0, static_cast<qsizetype>(qstrlen(start)), start);
    return bytes;
}

struct ExpectedDump {
    std::optional<DumpParseError> error;
    QString code;
    QStringList parameters;
    std::optional<DriverLookupStatus> lookup;
    std::optional<FaultingDriver> driver;
};

struct Case {
    const char* name;
    std::function<QByteArray()> bytes;
    ExpectedDump expected;
};

const QStringList kD1Parameters { QStringLiteral("0x00000010"), QStringLiteral("0x00000002"), QString() };

QStringList d1Parameters(const char* address)
{
    return kD1Parameters + QStringList { QString::fromLatin1(address) };
}

ExpectedDump driverListUnreadable()
{
    return { std::nullopt, QStringLiteral("0xD1"), d1Parameters("0xfffff80590001234"), DriverLookupStatus::driverListUnreadable, std::nullopt };
}

const Case kCases[] = {
    // Headers.
    { "empty file", [] { return QByteArray(); }, { DumpParseError::emptyOrCorrupt, {}, {}, {}, {} } },
    { "10 bytes", [] { return headerWith("PAGEDU64", 10); }, { DumpParseError::emptyOrCorrupt, {}, {}, {}, {} } },
    { "15 bytes", [] { return headerWith("PAGEDU64", 15); }, { DumpParseError::emptyOrCorrupt, {}, {}, {}, {} } },
    { "16 bytes of a 64-bit header", [] { return headerWith("PAGEDU64", 16); }, { DumpParseError::truncatedHeader, {}, {}, {}, {} } },
    { "user-mode minidump", [] { return headerWith("MDMP\x93\xa7", 200); }, { DumpParseError::unknownSignature, {}, {}, {}, {} } },
    { "lower-case signature", [] { return headerWith("pageDU64", 200); }, { DumpParseError::unknownSignature, {}, {}, {}, {} } },
    { "80-byte 64-bit header", [] { return headerWith("PAGEDU64", 80); }, { DumpParseError::truncatedHeader, {}, {}, {}, {} } },
    { "95-byte 64-bit header", [] { return headerWith("PAGEDU64", 95); }, { DumpParseError::truncatedHeader, {}, {}, {}, {} } },
    { "59-byte 32-bit header", [] { return headerWith("PAGEDUMP", 59); }, { DumpParseError::truncatedHeader, {}, {}, {}, {} } },
    { "other marker", [] { return headerWith("PAGEDU32", 4096); }, { DumpParseError::unsupportedType, {}, {}, {}, {} } },
    { "64-bit code 0", [] { return DumpBuilder::bits64(0, { 0, 0x1234, 0x1'0000'0000ULL, 0 }).bytes(); },
        { std::nullopt, QString(), { QString(), QStringLiteral("0x00001234"), QStringLiteral("0x0000000100000000"), QString() }, {}, {} } },
    { "32-bit dump with a code", [] { return DumpBuilder::bits32(0x7E, { 0xC0000005, 0x8054A1B2, 0, 0xF78D2524 }).bytes(); },
        { std::nullopt, QStringLiteral("0x7E"),
            { QStringLiteral("0xc0000005"), QStringLiteral("0x8054a1b2"), QString(), QStringLiteral("0xf78d2524") },
            DriverLookupStatus::unsupportedDump, {} } },
    { "32-bit dump with code 0", [] { return DumpBuilder::bits32(0, { 0, 0, 0, 0x10 }).bytes(); },
        { std::nullopt, QString(), { QString(), QString(), QString(), QStringLiteral("0x00000010") }, {}, {} } },
    // Lookups.
    { "64-bit header without a body", [] { return DumpBuilder::bits64(0xD1, { 0x10, 2, 0, kGpuBase + 0x1234 }).bytes(); },
        driverListUnreadable() },
    { "kernel memory dump (type 2)", [] { return d1At(kGpuBase + 0x1234).dumpType(2).bytes(); },
        { std::nullopt, QStringLiteral("0xD1"), d1Parameters("0xfffff80590001234"), DriverLookupStatus::unsupportedDump, {} } },
    { "fault address 0", [] { return d1At(0).bytes(); },
        { std::nullopt, QStringLiteral("0xD1"), d1Parameters(""), DriverLookupStatus::addressMissing, {} } },
    { "code without an address (0x9F)",
        [] { return DumpBuilder::bits64(0x9F, { 3, kGpuBase, 0, 0 }).smallDump({ kernel(), gpu() }).bytes(); },
        { std::nullopt, QStringLiteral("0x9F"), { QStringLiteral("0x00000003"), QStringLiteral("0xfffff80590000000"), QString(), QString() },
            DriverLookupStatus::codeHasNoAddress, {} } },
    { "address in ntoskrnl.exe", [] { return d1At(kKernelBase + 0x3F2A10).bytes(); },
        { std::nullopt, QStringLiteral("0xD1"), d1Parameters("0xfffff805703f2a10"), DriverLookupStatus::found,
            FaultingDriver { QStringLiteral("ntoskrnl.exe"), 0x3F2A10, true } } },
    { "address in a third-party driver", [] { return d1At(kGpuBase + 0x1234).bytes(); },
        { std::nullopt, QStringLiteral("0xD1"), d1Parameters("0xfffff80590001234"), DriverLookupStatus::found,
            FaultingDriver { QStringLiteral("nvlddmkm.sys"), 0x1234, false } } },
    { "address one past the driver's end", [] { return d1At(kGpuBase + 0x200000).bytes(); },
        { std::nullopt, QStringLiteral("0xD1"), d1Parameters("0xfffff80590200000"), DriverLookupStatus::outsideDrivers, {} } },
    { "address in no image", [] { return d1At(0xFFFFF806AAAA0000ULL).bytes(); },
        { std::nullopt, QStringLiteral("0xD1"), d1Parameters("0xfffff806aaaa0000"), DriverLookupStatus::outsideDrivers, {} } },
    { "0x1000008E takes its address from parameter 2",
        [] { return DumpBuilder::bits64(0x1000008E, { 0xC0000005, kGpuBase + 0x20, 0, 0 }).smallDump({ kernel(), gpu() }).bytes(); },
        { std::nullopt, QStringLiteral("0x1000008E"), { QStringLiteral("0xc0000005"), QStringLiteral("0xfffff80590000020"), QString(), QString() },
            DriverLookupStatus::found, FaultingDriver { QStringLiteral("nvlddmkm.sys"), 0x20, false } } },
    { "name length counted in characters",
        [] {
            Driver k { u"ntoskrnl.exe", kKernelBase, 0x1000000, false };
            return d1At(kKernelBase + 8, { k }).bytes();
        },
        { std::nullopt, QStringLiteral("0xD1"), d1Parameters("0xfffff80570000008"), DriverLookupStatus::found,
            FaultingDriver { QStringLiteral("ntoskrnl.exe"), 8, true } } },
    { "odd length field names the characters",
        [] { return d1At(kKernelBase + 8, { { u"ntkrnlmp.exe", kKernelBase, 0x1000 }, { u"hal.dll", kGpuBase, 0x1000, false } }).bytes(); },
        { std::nullopt, QStringLiteral("0xD1"), d1Parameters("0xfffff80570000008"), DriverLookupStatus::found,
            FaultingDriver { QStringLiteral("ntkrnlmp.exe"), 8, true } } },
    // Hostile driver lists.
    { "marker offset below the triage block", [] { return d1At(kGpuBase + 0x1234).put32(0x2008, 0x1FFF).bytes(); }, driverListUnreadable() },
    { "marker offset past the end", [] { return d1At(kGpuBase + 0x1234).put32(0x2008, 0xFFFFFFFE).bytes(); }, driverListUnreadable() },
    { "wrong marker", [] { return d1At(kGpuBase + 0x1234).put(0x2038, "TRGX").bytes(); }, driverListUnreadable() },
    { "list offset below the triage block", [] { return d1At(kGpuBase + 0x1234).put32(0x2030, 0x1000).bytes(); }, driverListUnreadable() },
    { "driver count 0", [] { return d1At(kGpuBase + 0x1234).put32(0x2034, 0).bytes(); }, driverListUnreadable() },
    { "driver count 4,097", [] { return d1At(kGpuBase + 0x1234, manyDrivers(4097)).bytes(); }, driverListUnreadable() },
    { "driver count 4,096", [] { return d1At(kGpuBase + 0x1234, manyDrivers(4096)).bytes(); },
        { std::nullopt, QStringLiteral("0xD1"), d1Parameters("0xfffff80590001234"), DriverLookupStatus::found,
            FaultingDriver { QStringLiteral("nvlddmkm.sys"), 0x1234, false } } },
    { "list running past the end", [] { return d1At(kGpuBase + 0x1234).put32(0x2034, 3).resize(0x2100 + 2 * 0x90 + 0x40).bytes(); },
        driverListUnreadable() },
    { "list offset near 4 GiB", [] { return d1At(kGpuBase + 0x1234).put32(0x2030, 0xFFFFFF00).bytes(); }, driverListUnreadable() },
    { "base below kernel space",
        [] { return d1At(kGpuBase + 0x1234, { kernel(), { u"nvlddmkm.sys", 0x00007FF600000000ULL, 0x1000 } }).bytes(); },
        driverListUnreadable() },
    { "image size 0", [] { return d1At(kGpuBase + 0x1234, { kernel(), { u"nvlddmkm.sys", kGpuBase, 0 } }).bytes(); }, driverListUnreadable() },
    { "image size above 1 GiB", [] { return d1At(kGpuBase + 0x1234, { kernel(), { u"nvlddmkm.sys", kGpuBase, 0x40000001 } }).bytes(); },
        driverListUnreadable() },
    { "name with a control character",
        [] { return d1At(kGpuBase + 0x1234, { kernel(), { u"nvlddmkm\tsys", kGpuBase, 0x1000 } }).bytes(); }, driverListUnreadable() },
    { "name with DEL", [] { return d1At(kGpuBase + 0x1234, { kernel(), { u"nv\x7F.sys", kGpuBase, 0x1000 } }).bytes(); },
        driverListUnreadable() },
    { "name without its terminating zero",
        [] {
            Driver d = gpu();
            d.terminated = false;
            return d1At(kGpuBase + 0x1234, { kernel(), d }).bytes();
        },
        driverListUnreadable() },
    { "odd length field that fits no reading",
        [] {
            Driver d = gpu();
            d.lengthOverride = 25;
            return d1At(kGpuBase + 0x1234, { kernel(), d }).bytes();
        },
        driverListUnreadable() },
    { "name longer than 260 characters",
        [] { return d1At(kGpuBase + 0x1234, { kernel(), { std::u16string(261, u'a'), kGpuBase, 0x1000 } }).bytes(); },
        driverListUnreadable() },
    { "name that is only a folder", [] { return d1At(kGpuBase + 0x1234, { kernel(), { u"\\SystemRoot\\", kGpuBase, 0x1000 } }).bytes(); },
        driverListUnreadable() },
    { "name offset past the end", [] { return d1At(kGpuBase + 0x1234).put32(0x2100 + 0x90, 0xFFFFFFFD).bytes(); }, driverListUnreadable() },
    { "no kernel image in the list", [] { return d1At(kGpuBase + 0x1234, { gpu(), { u"hal.dll", kKernelBase, 0x1000 } }).bytes(); },
        driverListUnreadable() },
};

// The Windows folder of the sandbox's machine.
struct FixedDumpEnvironment {
    testing::FixedWindowsEnvironment value { { { QStringLiteral("SystemRoot"), QStringLiteral("C:\\WINDOWS") } } };
};

class MinidumpFileTest : public testing::SandboxTest {
protected:
    MinidumpFile readDump(const QString& path) { return readMinidumpHeader(m_files, path); }

    SystemFileLayer m_files;
};

TEST_F(MinidumpFileTest, HeadersAndDriverLookupsOfHandmadeDumps)
{
    const QString path = QStringLiteral("C:\\WINDOWS\\Minidump\\121726-9921-01.dmp");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.bytes();
        put(path, bytes);
        const MinidumpFile dump = readDump(path);
        EXPECT_EQ(dump.path, path);
        EXPECT_EQ(dump.size, static_cast<std::uint64_t>(bytes.size()));
        EXPECT_EQ(dump.parseError, c.expected.error);
        EXPECT_EQ(dump.code, c.expected.code);
        EXPECT_EQ(dump.parameters, c.expected.parameters);
        EXPECT_EQ(dump.driverLookup, c.expected.lookup);
        EXPECT_EQ(dump.faultingDriver, c.expected.driver);
        EXPECT_TRUE(dump.modified.has_value());
    }
}

TEST_F(MinidumpFileTest, AFileAbove64MiBIsNeverLoadedForTheLookup)
{
    const QString path = QStringLiteral("C:\\WINDOWS\\Minidump\\MEMORY.DMP");
    QByteArray bytes = d1At(kGpuBase + 0x1234).bytes();
    bytes.resize(0x4000000 + 1, '\0');
    put(path, bytes);
    testing::FaultyFileLayer files(std::make_shared<SystemFileLayer>());
    const MinidumpFile dump = readMinidumpHeader(files, path);
    EXPECT_EQ(dump.code, QStringLiteral("0xD1"));
    EXPECT_EQ(dump.driverLookup, DriverLookupStatus::unsupportedDump);
    // Opened, then the header read: nothing more.
    EXPECT_EQ(files.callsTouching(QStringLiteral("MEMORY.DMP")).size(), 3);

    bytes.resize(0x4000000);
    put(path, bytes);
    EXPECT_EQ(readDump(path).driverLookup, DriverLookupStatus::found);
}

TEST_F(MinidumpFileTest, FileSystemErrorsBecomeTheDumpsParseError)
{
    const QString path = QStringLiteral("C:\\WINDOWS\\Minidump\\051524-10921-01.dmp");
    const QByteArray bytes = d1At(kGpuBase + 0x1234).bytes();
    put(path, bytes);
    const auto full = static_cast<std::uint64_t>(bytes.size());
    struct FaultCase {
        const char* name;
        testing::FileFault fault;
        DumpParseError error;
        std::uint64_t size;
    };
    const auto after = [](testing::FileFault fault, int passes) {
        fault.after = passes;
        return fault;
    };
    const FaultCase cases[] = {
        { "size unreadable", { FileOperation::status, win32::fileError::accessDenied }, DumpParseError::sizeUnreadable, 0 },
        { "cannot be opened", { FileOperation::readFile, win32::fileError::accessDenied }, DumpParseError::folderProtected, full },
        { "locked while the header is read", after({ FileOperation::readFile, win32::fileError::lockViolation }, 1),
            DumpParseError::unreadable, full },
        { "locked while the whole file is read", after({ FileOperation::readFile, win32::fileError::sharingViolation }, 2),
            DumpParseError::unreadable, full },
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FaultyFileLayer files(std::make_shared<SystemFileLayer>());
        files.inject(c.fault);
        const MinidumpFile dump = readMinidumpHeader(files, path);
        EXPECT_EQ(dump.parseError, c.error);
        EXPECT_EQ(dump.size, c.size);
        EXPECT_FALSE(dump.modified.has_value());
        EXPECT_TRUE(dump.code.isEmpty());
        EXPECT_TRUE(dump.parameters.isEmpty());
        EXPECT_FALSE(dump.driverLookup.has_value());
    }
}

TEST_F(MinidumpFileTest, ListingTakesBothFoldersEachFileOnceNewestFirst)
{
    const auto at = [](int day) { return MicroTime::fromDateTime(QDateTime(QDate(2026, 12, day), QTime(10, 0))); };
    const QByteArray dump = DumpBuilder::bits64(0x1A, { 0x41790, 0, 0, 0 }).bytes();
    put(QStringLiteral("C:\\WINDOWS\\Minidump\\older.dmp"), dump);
    put(QStringLiteral("C:\\WINDOWS\\Minidump\\NEWER.DMP"), dump);
    put(QStringLiteral("C:\\WINDOWS\\Minidump\\notes.txt"), dump);
    makeFolder(QStringLiteral("C:\\WINDOWS\\Minidump\\folder.dmp"));
    put(QStringLiteral("D:\\Dumps\\elsewhere.dmp"), dump);
    m_files.setModified(QStringLiteral("C:\\WINDOWS\\Minidump\\older.dmp"), at(1));
    m_files.setModified(QStringLiteral("C:\\WINDOWS\\Minidump\\NEWER.DMP"), at(3));
    m_files.setModified(QStringLiteral("D:\\Dumps\\elsewhere.dmp"), at(2));
    const FixedDumpEnvironment environment;

    const auto paths = [&](const std::optional<QString>& reported) {
        QStringList found;
        for (const MinidumpFile& file : listMinidumpsNow(m_files, environment.value, reported).dumps) {
            found << file.path;
        }
        return found;
    };
    // The Windows folder reported in other letter case lists each file once.
    EXPECT_EQ(paths(QStringLiteral(" c:\\windows\\MINIDUMP ")),
        (QStringList { QStringLiteral("C:\\WINDOWS\\Minidump\\NEWER.DMP"), QStringLiteral("C:\\WINDOWS\\Minidump\\older.dmp") }));
    EXPECT_EQ(paths(QStringLiteral("D:\\Dumps")),
        (QStringList { QStringLiteral("C:\\WINDOWS\\Minidump\\NEWER.DMP"), QStringLiteral("D:\\Dumps\\elsewhere.dmp"),
            QStringLiteral("C:\\WINDOWS\\Minidump\\older.dmp") }));
    // A missing folder is skipped.
    EXPECT_EQ(paths(QStringLiteral("D:\\Nowhere")).size(), 2);
}

TEST_F(MinidumpFileTest, ADumpWithoutATimeSortsAs1970)
{
    put(QStringLiteral("C:\\WINDOWS\\Minidump\\a.dmp"), QByteArray("x"));
    put(QStringLiteral("C:\\WINDOWS\\Minidump\\b.dmp"), QByteArray("x"));
    m_files.setModified(QStringLiteral("C:\\WINDOWS\\Minidump\\a.dmp"), MicroTime::fromDateTime(QDateTime(QDate(1971, 1, 1), QTime(0, 0))));
    testing::FaultyFileLayer files(std::make_shared<SystemFileLayer>());
    files.inject({ FileOperation::readFile, win32::fileError::accessDenied, QStringLiteral("b.dmp") });
    const FixedDumpEnvironment environment;
    const MinidumpListing listing = listMinidumpsNow(files, environment.value, std::nullopt);
    ASSERT_EQ(listing.dumps.size(), 2u);
    EXPECT_EQ(listing.dumps[0].path, QStringLiteral("C:\\WINDOWS\\Minidump\\a.dmp"));
    EXPECT_EQ(listing.dumps[0].parseError, DumpParseError::emptyOrCorrupt);
    EXPECT_EQ(listing.dumps[1].parseError, DumpParseError::folderProtected);
    EXPECT_FALSE(listing.folderProtected);
}

TEST_F(MinidumpFileTest, AnUnlistableFolderIsProtectedAndAFailedExistenceCheckFailsTheListing)
{
    put(QStringLiteral("C:\\WINDOWS\\Minidump\\a.dmp"), d1At(kGpuBase).bytes());
    put(QStringLiteral("D:\\Dumps\\b.dmp"), d1At(kGpuBase).bytes());
    const FixedDumpEnvironment environment;
    {
        testing::FaultyFileLayer files(std::make_shared<SystemFileLayer>());
        files.inject({ FileOperation::list, win32::fileError::accessDenied, QStringLiteral("C:\\WINDOWS\\Minidump") });
        const MinidumpListing listing = listMinidumpsNow(files, environment.value, QStringLiteral("D:\\Dumps"));
        EXPECT_TRUE(listing.folderProtected);
        ASSERT_EQ(listing.dumps.size(), 1u);
        EXPECT_EQ(listing.dumps[0].path, QStringLiteral("D:\\Dumps\\b.dmp"));
    }
    {
        testing::FaultyFileLayer files(std::make_shared<SystemFileLayer>());
        files.inject({ FileOperation::status, win32::fileError::accessDenied, QStringLiteral("D:\\Dumps") });
        EXPECT_THROW(listMinidumpsNow(files, environment.value, QStringLiteral("D:\\Dumps")), FileSystemError);
    }
}

TEST_F(MinidumpFileTest, WithoutSystemRootTheDefaultWindowsFolderIsListed)
{
    put(QStringLiteral("C:\\Windows\\Minidump\\a.dmp"), d1At(kGpuBase).bytes());
    testing::FixedWindowsEnvironment environment;
    const MinidumpListing listing = listMinidumpsNow(m_files, environment, std::nullopt);
    ASSERT_EQ(listing.dumps.size(), 1u);
    EXPECT_EQ(listing.dumps[0].path, QStringLiteral("C:\\Windows\\Minidump\\a.dmp"));
}

} // namespace
} // namespace brenvik
