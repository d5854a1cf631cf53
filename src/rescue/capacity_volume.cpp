#include "rescue/capacity_volume.h"

#include "system/probe_errors.h"
#include "system/win32/drives.h"
#include "system/win32/file_calls.h"
#include "system/win32/raw_volume_reader.h"

#include <QFile>

#include <stdexcept>

namespace brenvik {

void checkRootFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char(':')) || name.contains(QChar(0))) {
        throw std::invalid_argument("not a file name of the volume's root: " + name.toStdString());
    }
}

namespace {

// One handle for the whole file: opening the file again for every chunk
// costs a test of gigabytes a good part of its write speed. The bytes go
// straight to the system (no copy in QFile's buffer), which is told to start
// writing each chunk to the drive at once, so that the drive works while the
// next chunk is handed over; the final flush goes through the file layer,
// which hands the file's remaining cached bytes to the drive.
class FileWriter final : public CapacityFileWriter {
public:
    FileWriter(std::shared_ptr<FileLayer> files, QString path, const QString& nativePath)
        : m_files(std::move(files))
        , m_path(std::move(path))
        , m_file(nativePath)
    {
        open(QIODevice::Truncate);
    }

    void write(std::string_view bytes) override
    {
        if (!m_file.isOpen()) {
            open(QIODevice::Append);
        }
        for (std::size_t done = 0; done < bytes.size();) {
            const qint64 step = m_file.write(bytes.data() + done, static_cast<qint64>(bytes.size() - done));
            if (step <= 0) {
                fail("Cannot write");
            }
            done += static_cast<std::size_t>(step);
        }
        win32::startWriteBehind(m_file.handle(), m_length, bytes.size());
        m_length += bytes.size();
    }

    void flush() override
    {
        if (m_file.isOpen()) {
            m_file.close();
            if (m_file.error() != QFileDevice::NoError) {
                fail("Cannot write");
            }
        }
        m_files->writeFile(m_path, QByteArray(), WriteMode::append, true);
    }

private:
    void open(QIODevice::OpenMode mode)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | mode)) {
            fail("Cannot write");
        }
        m_length = static_cast<std::uint64_t>(m_file.size());
    }

    [[noreturn]] void fail(const char* action)
    {
        const std::string message = std::string(action) + " '" + m_path.toStdString() + "': " + m_file.errorString().toStdString();
        m_file.close();
        throw FileSystemError(message);
    }

    std::shared_ptr<FileLayer> m_files;
    QString m_path;
    QFile m_file;
    std::uint64_t m_length = 0;
};

class RawBlockReader final : public CapacityBlockReader {
public:
    explicit RawBlockReader(std::unique_ptr<win32::RawVolumeReader> reader) : m_reader(std::move(reader)) {}
    std::optional<std::string> read(std::uint64_t offset) override { return m_reader->read(offset); }
    void close() override { m_reader->close(); }

private:
    std::unique_ptr<win32::RawVolumeReader> m_reader;
};

class CachedFileReader final : public CapacityFileReader {
public:
    explicit CachedFileReader(const QString& nativePath) : m_file(nativePath)
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            throw FileSystemError("open '" + nativePath.toStdString() + "': " + m_file.errorString().toStdString());
        }
    }

    std::string readAt(std::uint64_t offset, std::size_t size) override
    {
        if (!m_file.seek(static_cast<qint64>(offset))) {
            throw FileSystemError("seek '" + m_file.fileName().toStdString() + "': " + m_file.errorString().toStdString());
        }
        std::string bytes(size, '\0');
        std::size_t done = 0;
        while (done < size) {
            const qint64 got = m_file.read(bytes.data() + done, static_cast<qint64>(size - done));
            if (got < 0) {
                throw FileSystemError("read '" + m_file.fileName().toStdString() + "': " + m_file.errorString().toStdString());
            }
            if (got == 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
        return bytes;
    }

    void close() override { m_file.close(); }

private:
    QFile m_file;
};

class SystemCapacityVolume final : public CapacityVolume {
public:
    SystemCapacityVolume(const QString& driveLetter, std::shared_ptr<FileLayer> files)
        : m_files(std::move(files))
        , m_root(driveLetter + QStringLiteral(":\\"))
    {
        if (driveLetter.size() != 1 || !driveLetter.front().isLetter() || driveLetter.front().unicode() > 0x7F) {
            throw std::invalid_argument("not a drive letter: " + driveLetter.toStdString());
        }
    }

    std::vector<QString> rootFileNames() override
    {
        std::vector<QString> names;
        for (const FolderEntry& entry : m_files->list(m_root)) {
            if (entry.kind == FileKind::file) {
                names.push_back(entry.name);
            }
        }
        return names;
    }

    void removeFile(const QString& name) override { m_files->removeFile(pathOf(name)); }

    std::unique_ptr<CapacityFileWriter> createFile(const QString& name) override
    {
        const std::optional<std::filesystem::path> native = nativePath(name);
        if (!native) {
            throw PathNotFoundError("no such drive: " + pathOf(name).toStdString(), 3);
        }
        return std::make_unique<FileWriter>(m_files, pathOf(name), QString::fromStdU16String(native->u16string()));
    }

    std::unique_ptr<CapacityBlockReader> openUncached(const QString& name) override
    {
        const std::optional<std::filesystem::path> native = nativePath(name);
        std::unique_ptr<win32::RawVolumeReader> reader = native ? win32::RawVolumeReader::open(*native) : nullptr;
        return reader ? std::make_unique<RawBlockReader>(std::move(reader)) : nullptr;
    }

    std::unique_ptr<CapacityFileReader> openBuffered(const QString& name) override
    {
        const std::optional<std::filesystem::path> native = nativePath(name);
        if (!native) {
            throw PathNotFoundError("no such drive: " + pathOf(name).toStdString(), 3);
        }
        return std::make_unique<CachedFileReader>(QString::fromStdU16String(native->u16string()));
    }

private:
    QString pathOf(const QString& name) const
    {
        checkRootFileName(name);
        return m_root + name;
    }

    std::optional<std::filesystem::path> nativePath(const QString& name) const
    {
        return win32::fileSystemPath(pathOf(name).toStdU16String());
    }

    std::shared_ptr<FileLayer> m_files;
    QString m_root;
};

} // namespace

std::unique_ptr<CapacityVolume> systemCapacityVolume(const QString& driveLetter, std::shared_ptr<FileLayer> files)
{
    return std::make_unique<SystemCapacityVolume>(driveLetter, std::move(files));
}

} // namespace brenvik
