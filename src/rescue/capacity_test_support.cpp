#include "rescue/capacity_test_support.h"

#include "system/probe_errors.h"
#include "system/win32/file_calls.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>

namespace brenvik::testing {

namespace {

constexpr std::size_t kBlock = 4'194'304;

} // namespace

class FakeWriter final : public CapacityFileWriter {
public:
    FakeWriter(FakeCapacityVolume& volume, QString name) : m_volume(volume), m_name(std::move(name)) {}
    void write(std::string_view bytes) override { m_volume.write(m_name, bytes); }
    void flush() override { m_volume.failIfUnplugged(); }

private:
    FakeCapacityVolume& m_volume;
    QString m_name;
};

namespace {

class FakeBlockReader final : public CapacityBlockReader {
public:
    explicit FakeBlockReader(std::function<std::optional<std::string>(std::uint64_t)> read) : m_read(std::move(read)) {}
    std::optional<std::string> read(std::uint64_t offset) override { return m_closed ? std::nullopt : m_read(offset); }
    void close() override { m_closed = true; }

private:
    std::function<std::optional<std::string>(std::uint64_t)> m_read;
    bool m_closed = false;
};

class FakeFileReader final : public CapacityFileReader {
public:
    explicit FakeFileReader(std::function<std::string(std::uint64_t, std::size_t)> read) : m_read(std::move(read)) {}
    std::string readAt(std::uint64_t offset, std::size_t size) override { return m_read(offset, size); }
    void close() override { }

private:
    std::function<std::string(std::uint64_t, std::size_t)> m_read;
};

} // namespace

FakeCapacityVolume::FakeCapacityVolume(FakeDrive drive, std::vector<QString> otherFiles)
    : m_drive(std::move(drive))
{
    if (m_drive.kind != FakeDrive::Kind::discard && m_drive.kind != FakeDrive::Kind::blocksOnly) {
        m_store.assign(static_cast<std::size_t>(m_drive.capacity), '\0');
    }
    for (const QString& name : otherFiles) {
        m_files[name] = 0;
    }
}

void FakeCapacityVolume::failIfUnplugged() const
{
    if (m_unplugged) {
        throw FileSystemError("the device is no longer connected", win32::fileError::generalFailure);
    }
}

void FakeCapacityVolume::forgetBlocks(const QString& file)
{
    std::erase_if(m_blocks, [&file](const auto& block) { return block.first.first == file; });
}

std::vector<QString> FakeCapacityVolume::rootFileNames()
{
    std::lock_guard lock(m_mutex);
    failIfUnplugged();
    std::vector<QString> names;
    for (const auto& [name, size] : m_files) {
        names.push_back(name);
    }
    return names;
}

void FakeCapacityVolume::removeFile(const QString& name)
{
    checkRootFileName(name);
    std::lock_guard lock(m_mutex);
    failIfUnplugged();
    m_files.erase(name);
    forgetBlocks(name);
}

std::unique_ptr<CapacityFileWriter> FakeCapacityVolume::createFile(const QString& name)
{
    checkRootFileName(name);
    std::lock_guard lock(m_mutex);
    failIfUnplugged();
    m_files[name] = 0;
    m_bases[name] = m_written;
    forgetBlocks(name);
    return std::make_unique<FakeWriter>(*this, name);
}

void FakeCapacityVolume::write(const QString& file, std::string_view bytes)
{
    std::lock_guard lock(m_mutex);
    failIfUnplugged();
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (m_drive.unplugAfter && m_written + size > *m_drive.unplugAfter) {
        m_unplugged = true;
        failIfUnplugged();
    }
    const std::int64_t offset = m_files[file];
    m_writes.push_back({ file, offset, size });
    if (m_drive.warmCache && bytes.size() == kBlock) {
        m_cache[{ file, offset }] = std::string(bytes);
    }
    const std::int64_t position = m_bases[file] + offset;
    const auto capacity = static_cast<std::int64_t>(m_store.size());
    switch (m_drive.kind) {
    case FakeDrive::Kind::genuine:
    case FakeDrive::Kind::dropPastCapacity:
        if (position < capacity) {
            std::memcpy(m_store.data() + position, bytes.data(), static_cast<std::size_t>(std::min(size, capacity - position)));
        }
        break;
    case FakeDrive::Kind::wrapAround:
        for (std::int64_t done = 0; done < size;) {
            const std::int64_t at = (position + done) % capacity;
            const std::int64_t step = std::min(size - done, capacity - at);
            std::memcpy(m_store.data() + at, bytes.data() + done, static_cast<std::size_t>(step));
            done += step;
        }
        break;
    case FakeDrive::Kind::blocksOnly:
        if (bytes.size() == kBlock) {
            m_blocks[{ file, offset }] = std::string(bytes);
        }
        break;
    case FakeDrive::Kind::discard:
        break;
    }
    m_files[file] = offset + size;
    m_written += size;
}

std::optional<std::string> FakeCapacityVolume::readBlock(const QString& file, std::uint64_t offset, std::size_t size, bool cached)
{
    std::lock_guard lock(m_mutex);
    (cached ? m_cachedReads : m_uncachedReads) += 1;
    if (m_unplugged || m_drive.kind == FakeDrive::Kind::discard || !m_files.count(file)) {
        return std::nullopt;
    }
    const auto at = static_cast<std::int64_t>(offset);
    if (cached && m_drive.warmCache) {
        const auto hit = m_cache.find({ file, at });
        if (hit != m_cache.end() && hit->second.size() == size) {
            return hit->second;
        }
    }
    const std::int64_t position = m_bases[file] + at;
    if (!cached && m_drive.unreadablePositions.count(position)) {
        return std::nullopt;
    }
    if (m_drive.kind == FakeDrive::Kind::blocksOnly) {
        const auto block = m_blocks.find({ file, at });
        return block != m_blocks.end() && block->second.size() == size ? std::optional(block->second) : std::nullopt;
    }
    const std::int64_t length = std::min<std::int64_t>(static_cast<std::int64_t>(size), m_files[file] - at);
    if (length <= 0) {
        return std::string();
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    const auto capacity = static_cast<std::int64_t>(m_store.size());
    for (std::int64_t done = 0; done < length;) {
        const std::int64_t p = position + done;
        const std::int64_t at = m_drive.kind == FakeDrive::Kind::wrapAround ? p % capacity : p;
        if (at >= capacity) {
            break; // lost past the real size: zeros
        }
        const std::int64_t step = std::min(length - done, capacity - at);
        std::memcpy(bytes.data() + done, m_store.data() + at, static_cast<std::size_t>(step));
        done += step;
    }
    return bytes;
}

std::unique_ptr<CapacityBlockReader> FakeCapacityVolume::openUncached(const QString& name)
{
    checkRootFileName(name);
    if (m_drive.uncachedRefused) {
        return nullptr;
    }
    return std::make_unique<FakeBlockReader>([this, name](std::uint64_t offset) -> std::optional<std::string> {
        std::optional<std::string> block = readBlock(name, offset, kBlock, false);
        if (block && block->size() != kBlock) {
            block.reset();
        }
        return block;
    });
}

std::unique_ptr<CapacityFileReader> FakeCapacityVolume::openBuffered(const QString& name)
{
    checkRootFileName(name);
    {
        std::lock_guard lock(m_mutex);
        failIfUnplugged();
    }
    return std::make_unique<FakeFileReader>([this, name](std::uint64_t offset, std::size_t size) {
        std::optional<std::string> bytes = readBlock(name, offset, size, true);
        if (!bytes) {
            throw FileSystemError("read failed", win32::fileError::ioDevice);
        }
        return *bytes;
    });
}

std::vector<FakeCapacityVolume::Write> FakeCapacityVolume::writes() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

std::map<QString, std::int64_t> FakeCapacityVolume::files() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

std::int64_t FakeCapacityVolume::bytesWritten() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

int FakeCapacityVolume::uncachedReads() const
{
    std::lock_guard lock(m_mutex);
    return m_uncachedReads;
}

int FakeCapacityVolume::cachedReads() const
{
    std::lock_guard lock(m_mutex);
    return m_cachedReads;
}

bool WriteGate::waitUntilReached()
{
    return QTest::qWaitFor([this] {
        std::lock_guard lock(m_mutex);
        return m_reached;
    }, 10000);
}

void WriteGate::open()
{
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
    }
    m_opened.notify_all();
}

bool WriteGate::waitUntilVolumeGone()
{
    return QTest::qWaitFor([this] {
        std::lock_guard lock(m_mutex);
        return m_volumeGone;
    }, 10000);
}

void WriteGate::holdWrite()
{
    std::unique_lock lock(m_mutex);
    m_reached = true;
    m_opened.wait(lock, [this] { return m_open; });
}

void WriteGate::volumeGone()
{
    std::lock_guard lock(m_mutex);
    m_volumeGone = true;
}

GatedCapacityVolume::GatedCapacityVolume(std::shared_ptr<CapacityVolume> inner, std::shared_ptr<WriteGate> gate)
    : m_inner(std::move(inner))
    , m_gate(std::move(gate))
{
}

GatedCapacityVolume::~GatedCapacityVolume()
{
    m_gate->volumeGone();
}

std::unique_ptr<CapacityFileWriter> GatedCapacityVolume::createFile(const QString& name)
{
    class Writer final : public CapacityFileWriter {
    public:
        Writer(std::unique_ptr<CapacityFileWriter> inner, std::shared_ptr<WriteGate> gate)
            : m_inner(std::move(inner))
            , m_gate(std::move(gate))
        {
        }
        void write(std::string_view bytes) override
        {
            m_inner->write(bytes);
            m_gate->holdWrite();
        }
        void flush() override { m_inner->flush(); }

    private:
        std::unique_ptr<CapacityFileWriter> m_inner;
        std::shared_ptr<WriteGate> m_gate;
    };
    return std::make_unique<Writer>(m_inner->createFile(name), m_gate);
}

} // namespace brenvik::testing
