#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

// Runs the registered benchmarks on a simulated machine whose removable drive
// E: is the folder "sandbox/E" below `root`, a fresh folder beside the build
// tree (on the machine's disk: the temporary folder may be tmpfs), removed
// afterwards.
inline int runBenchmarksWithSandboxDriveE(int argc, char** argv, const QString& prefix, std::filesystem::path& root)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder(QDir::currentPath() + QLatin1Char('/') + prefix + QStringLiteral("_XXXXXX"));
    root = std::filesystem::path(folder.path().toStdString());
    const std::filesystem::path profile = root / "profile";
    std::filesystem::create_directories(profile);
    std::ofstream(profile / "windows.json")
        << R"({"drives": {"E:": {"folder": "E", "fileSystem": "exFAT", "type": "removable", "removable": true}}})";
    qputenv("BRENVIK_SIM_MACHINE", QByteArray::fromStdString(profile.string()));
    qputenv("BRENVIK_SIM_SANDBOX", QByteArray::fromStdString((root / "sandbox").string()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
