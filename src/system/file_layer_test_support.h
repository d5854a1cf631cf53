#pragma once

#include "system/file_layer.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::testing {

// One failure the double injects.
struct FileFault {
    FileOperation operation = FileOperation::status;
    // The Windows error number the call fails with (2 and 3 as
    // PathNotFoundError, others as FileSystemError).
    int error = win32::fileError::accessDenied;
    // Only calls whose (first) path contains this text, without regard to
    // case and separator; empty: every call of the operation.
    QString pathContains;
    // The matching calls that pass before the first failure ("after N operations").
    int after = 0;
    // copyFile and writeFile: the bytes that still get written, over all
    // matching calls together, before one fails with a partial file left
    // behind ("after N bytes").
    std::optional<std::uint64_t> afterBytes;
    // Every matching call fails from then on, not just the first.
    bool repeat = false;
    // Ends the process at once (SIGKILL) instead of failing: a crash at that point.
    bool kill = false;
};

// The file layer with faults injected at chosen calls, a record of every call
// ("rename C:\a -> C:\b"), folders shown as junctions and calls held until the
// test releases them. Works on the real files below it (the simulated
// machine's sandbox by default). Safe to use from several threads.
class FaultyFileLayer final : public FileLayer {
public:
    explicit FaultyFileLayer(std::shared_ptr<FileLayer> inner = systemFileLayer());

    void inject(FileFault fault);

    // Shows the real folder `path` as Windows shows a junction: a link in its
    // own status, in its parent's listing and in walks. removeLink takes the
    // junction away by moving the folder (its target, so to speak) to `target`,
    // untouched.
    void showAsJunction(const QString& path, const QString& target);

    // The next call of `operation` on a path containing `pathContains` waits
    // until release(); a walk so held counts the entries it visits afterwards.
    void holdNext(FileOperation operation, const QString& pathContains);
    // Waits (up to `limit`) until a call is held; false when none came.
    bool waitUntilHeld(std::chrono::milliseconds limit);
    void release();
    // Waits (up to `limit`) until the held call has returned; false when it has not.
    bool waitUntilHeldCallReturned(std::chrono::milliseconds limit);
    // Entries the held walk visited after its release.
    int entriesVisitedAfterRelease() const;

    // Every call so far, "operation path" (and " -> second path"), in order.
    QStringList calls() const;
    // The calls whose paths contain `text` (without regard to case and separator).
    QStringList callsTouching(const QString& text) const;

    FileStatus status(const QString& path) override;
    std::vector<FolderEntry> list(const QString& folder) override;
    void walk(const QString& folder, TreeVisitor& visitor) override;
    void createFolder(const QString& path) override;
    void rename(const QString& from, const QString& to, bool replace) override;
    void copyFile(const QString& from, const QString& to) override;
    void removeFile(const QString& path) override;
    void removeFolder(const QString& path) override;
    void removeLink(const QString& path) override;
    void setModified(const QString& path, MicroTime modified) override;
    QByteArray readFile(const QString& path) override;
    void writeFile(const QString& path, const QByteArray& bytes, WriteMode mode, bool flush) override;

private:
    struct ActiveFault {
        FileFault fault;
        int passed = 0;
        std::optional<std::uint64_t> bytesLeft;
        bool spent = false;
    };
    struct Hold {
        FileOperation operation = FileOperation::status;
        QString pathContains;
        bool held = false;
        bool released = false;
        bool returned = false;
        int entriesAfterRelease = 0;
    };
    class CountingVisitor;

    // Records the call, waits when it is held and throws (or ends the process)
    // when a fault matches. A call that writes `bytes` past a byte fault's
    // budget gets back how many of them it may still write, and fails after.
    struct PartialWrite {
        std::uint64_t allowed;
        int error;
    };
    std::optional<PartialWrite> enterWriting(FileOperation operation, const QString& path, const QString& second, std::uint64_t bytes);
    void enter(FileOperation operation, const QString& path, const QString& second = QString());
    void leaveHeld(FileOperation operation, const QString& path);
    bool isJunction(const QString& path) const;
    [[noreturn]] void failAfterPartialWrite(const QString& path, const QByteArray& bytes, PartialWrite partial);

    std::shared_ptr<FileLayer> m_inner;
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    std::vector<ActiveFault> m_faults;
    std::map<QString, QString> m_junctions; // key of the path → where its target goes
    std::optional<Hold> m_hold;
    QStringList m_calls;
};

// Normalised lower-case form used to compare paths in the double.
QString pathKey(const QString& path);

} // namespace brenvik::testing
