#pragma once

#include "base/json.h"
#include "system/file_layer.h"
#include "system/system_test_support.h"
#include "system/windows_environment.h"

#include <QMutex>
#include <QTemporaryDir>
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
    FileFault(FileOperation operation, int error, QString pathContains = QString())
        : operation(operation), error(error), pathContains(std::move(pathContains))
    {
    }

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

    // A list fault also fails a walk's entry into a matching folder below the
    // walked one: the walk reports it as unreadable and goes on.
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
    void rename(const QString& from, const QString& to, bool replace = false) override;
    void copyFile(const QString& from, const QString& to) override;
    void removeFile(const QString& path) override;
    void removeFolder(const QString& path) override;
    void removeLink(const QString& path) override;
    void setModified(const QString& path, MicroTime modified) override;
    QByteArray readFile(const QString& path, std::uint64_t limit = UINT64_MAX) override;
    void writeFile(const QString& path, const QByteArray& bytes, WriteMode mode, bool flush = false) override;
    QString finalPath(const QString& path) override;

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
    // The error of a list fault that matches a folder met in a walk, if any;
    // consumed like a failing call, without recording one.
    std::optional<int> takeListFault(const QString& path);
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

// An environment the test sets, names without regard to case; empty values
// count as unset. The temporary folder is "TMP", else "TEMP", as on Windows.
class FixedWindowsEnvironment final : public WindowsEnvironment {
public:
    explicit FixedWindowsEnvironment(std::map<QString, QString> variables = {});
    void set(const QString& name, const QString& value);
    void unset(const QString& name);
    std::optional<QString> variable(const QString& name) const override;
    QString temporaryFolder() const override;

private:
    std::map<QString, QString> m_variables; // lower-case name → value
};

// Normalised lower-case form used to compare paths in the double.
QString pathKey(const QString& path);

// The temporary folder and the documents folder of the default environment's user.
inline const QString kUserTemp = QStringLiteral("C:\\Users\\Omar\\AppData\\Local\\Temp");
inline const QString kUserDocuments = QStringLiteral("C:\\Users\\Omar\\Documents");

// A simulated machine of the test's own with drive C: and drive D:, D: on
// another file system (tmpfs) where this machine has one, so that moves
// between them really cross volumes. Files are set up and checked below the
// sandbox directly, by their Windows paths.
class SandboxTest : public SimulatedHostTest {
protected:
    void SetUp() override;

public:
    // The profile's environment (windows.json), replacing the default: a user
    // "Omar" with LOCALAPPDATA, USERPROFILE, ProgramData, SystemRoot, TEMP, ...
    void setEnvironment(const Json& environment);
    static Json defaultEnvironment();

    // Whether D: is on another file system than C:.
    bool drivesOnTwoFileSystems() const { return m_twoFileSystems; }

    std::filesystem::path local(const QString& windowsPath) const;
    void put(const QString& windowsPath, const QByteArray& bytes = QByteArray("x")) const;
    void makeFolder(const QString& windowsPath) const;
    // A symbolic link at `windowsPath` to the folder or file at `target`.
    void makeLink(const QString& windowsPath, const QString& target) const;
    QByteArray contents(const QString& windowsPath) const;
    bool exists(const QString& windowsPath) const;
    // Every file below the folder, as "relative/path=contents", sorted; links as "name->".
    QStringList tree(const QString& windowsPath) const;

private:
    std::unique_ptr<QTemporaryDir> m_otherFileSystem;
    bool m_twoFileSystems = false;
};

} // namespace brenvik::testing
