#pragma once

#include "rescue/capacity_volume.h"

#include <QString>

#include <cstdint>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brenvik::testing {

// A flash drive as the capacity test sees it through its volume: every test
// byte lands at a position on a store that may be smaller than the space the
// volume reports, as on a fake drive. Safe to use from the test's worker.
struct FakeDrive {
    enum class Kind : std::uint8_t {
        // Keeps every byte (give it room for all of them).
        genuine,
        // A byte written past `capacity` lands at its position modulo `capacity`.
        wrapAround,
        // Bytes past `capacity` are lost; reading there gives zeros.
        dropPastCapacity,
        // Keeps nothing and cannot be read back: for looking at the layout only.
        discard,
        // Keeps only the 4 MiB blocks, each where it was written (the filler
        // between them is lost): room for a read-back of gigabytes.
        blocksOnly,
    };
    Kind kind = Kind::genuine;
    std::int64_t capacity = 0;
    // Unplugged once this many bytes were written: the write that would pass
    // it fails, and so does everything after it.
    std::optional<std::int64_t> unplugAfter;
    // Uncached reads of blocks at these positions (from the start of the test
    // data) come back short.
    std::set<std::int64_t> unreadablePositions;
    // Cached reads return what was last written at that place of that file,
    // as a warm file cache does, whatever the drive kept.
    bool warmCache = false;
    // The file system refuses uncached reads.
    bool uncachedRefused = false;

    static FakeDrive of(Kind kind, std::int64_t capacity)
    {
        FakeDrive drive;
        drive.kind = kind;
        drive.capacity = capacity;
        return drive;
    }
    FakeDrive unpluggedAfter(std::int64_t bytes) const
    {
        FakeDrive drive = *this;
        drive.unplugAfter = bytes;
        return drive;
    }
    FakeDrive unreadableAt(std::set<std::int64_t> positions) const
    {
        FakeDrive drive = *this;
        drive.unreadablePositions = std::move(positions);
        return drive;
    }
    FakeDrive behindWarmCache() const
    {
        FakeDrive drive = *this;
        drive.warmCache = true;
        return drive;
    }
    FakeDrive refusingUncachedReads() const
    {
        FakeDrive drive = *this;
        drive.uncachedRefused = true;
        return drive;
    }
};

class FakeCapacityVolume final : public CapacityVolume {
public:
    explicit FakeCapacityVolume(FakeDrive drive, std::vector<QString> otherFiles = {});

    std::vector<QString> rootFileNames() override;
    void removeFile(const QString& name) override;
    std::unique_ptr<CapacityFileWriter> createFile(const QString& name) override;
    std::unique_ptr<CapacityBlockReader> openUncached(const QString& name) override;
    std::unique_ptr<CapacityFileReader> openBuffered(const QString& name) override;

    // One write of a file, in order.
    struct Write {
        QString file;
        std::int64_t offset = 0;
        std::int64_t size = 0;
    };
    std::vector<Write> writes() const;
    // File name to its length.
    std::map<QString, std::int64_t> files() const;
    std::int64_t bytesWritten() const;
    int uncachedReads() const;
    int cachedReads() const;

private:
    friend class FakeWriter;
    void write(const QString& file, std::string_view bytes);
    std::optional<std::string> readBlock(const QString& file, std::uint64_t offset, std::size_t size, bool cached);
    void failIfUnplugged() const;
    // Under the lock.
    void forgetBlocks(const QString& file);

    mutable std::mutex m_mutex;
    FakeDrive m_drive;
    std::string m_store;
    std::map<QString, std::int64_t> m_files;
    std::map<QString, std::int64_t> m_bases;
    std::map<std::pair<QString, std::int64_t>, std::string> m_cache;
    std::map<std::pair<QString, std::int64_t>, std::string> m_blocks;
    std::vector<Write> m_writes;
    std::int64_t m_written = 0;
    bool m_unplugged = false;
    int m_uncachedReads = 0;
    int m_cachedReads = 0;
};

// Hands a volume the test keeps to the engine, which owns what it gets.
class SharedCapacityVolume final : public CapacityVolume {
public:
    explicit SharedCapacityVolume(std::shared_ptr<CapacityVolume> inner) : m_inner(std::move(inner)) {}
    std::vector<QString> rootFileNames() override { return m_inner->rootFileNames(); }
    void removeFile(const QString& name) override { m_inner->removeFile(name); }
    std::unique_ptr<CapacityFileWriter> createFile(const QString& name) override { return m_inner->createFile(name); }
    std::unique_ptr<CapacityBlockReader> openUncached(const QString& name) override { return m_inner->openUncached(name); }
    std::unique_ptr<CapacityFileReader> openBuffered(const QString& name) override { return m_inner->openBuffered(name); }

private:
    std::shared_ptr<CapacityVolume> m_inner;
};

// Where a gated volume holds the test's writes.
class WriteGate {
public:
    // Waits (up to 10 s, letting the event loop run) until a write is held.
    bool waitUntilReached();
    // Lets every write through from now on.
    void open();
    // Waits (up to 10 s, letting the event loop run) until the run let its volume go.
    bool waitUntilVolumeGone();

private:
    friend class GatedCapacityVolume;
    void holdWrite();
    void volumeGone();

    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_reached = false;
    bool m_open = false;
    bool m_volumeGone = false;
};

// Holds every write after it happened until the gate opens.
class GatedCapacityVolume final : public CapacityVolume {
public:
    GatedCapacityVolume(std::shared_ptr<CapacityVolume> inner, std::shared_ptr<WriteGate> gate);
    ~GatedCapacityVolume() override;

    std::vector<QString> rootFileNames() override { return m_inner->rootFileNames(); }
    void removeFile(const QString& name) override { m_inner->removeFile(name); }
    std::unique_ptr<CapacityFileWriter> createFile(const QString& name) override;
    std::unique_ptr<CapacityBlockReader> openUncached(const QString& name) override { return m_inner->openUncached(name); }
    std::unique_ptr<CapacityFileReader> openBuffered(const QString& name) override { return m_inner->openBuffered(name); }

private:
    std::shared_ptr<CapacityVolume> m_inner;
    std::shared_ptr<WriteGate> m_gate;
};

} // namespace brenvik::testing
