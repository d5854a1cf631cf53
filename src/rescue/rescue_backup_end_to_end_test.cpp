#include "rescue/rescue_backup_notifier.h"

#include "base/app_localizations.h"
#include "base/fake_settings_test_support.h"
#include "data/settings_store.h"
#include "rescue/rescue_machine_test_support.h"
#include "rescue/rescue_package.h"
#include "rescue/sealed_file.h"
#include "system/system_query_service.h"
#include "system/system_test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::await;

const QString kShopPhrase = QStringLiteral("Werkstatt Süd – رمز 42");

// The worn laptop with a USB stick as E:, backed up through the simulated
// host: the real scripts' replies write the exports into the sandbox, and the
// program reads the inventory, seals, copies and writes the reports for real.
class RescueBackupEndToEndTest : public testing::SimulatedHostTest {
protected:
    void SetUp() override
    {
        SimulatedHostTest::SetUp();
        applyLocale(QStringLiteral("en"));
        useWornLaptopWithAStick();
        prepare();
    }

    void useWornLaptopWithAStick()
    {
        copyProfile(QStringLiteral("worn-laptop"));
        writeProfileFile(QStringLiteral("windows.json"), testing::wornLaptopWithUsbStick());
    }

    // A fresh container over the machine: the PowerShell process and the pass
    // phrase setting.
    void prepare()
    {
        if (container) {
            container->disposeAll();
        }
        container = std::make_unique<AppContainer>();
        container->overrideWith(systemQueryServiceHolder, [](AppContainer& c) {
            return std::make_unique<SystemQueryService>(c.read(powerShellDaemonHolder), testing::binDir());
        });
        settings.values[kRescueSealPassphraseKey] = kShopPhrase;
        settings.attachTo(*container);
    }

    void TearDown() override
    {
        container->disposeAll();
        applyLocale(QStringLiteral("ar"));
        SimulatedHostTest::TearDown();
    }

    QString drive() const { return sandboxFolder() + QStringLiteral("/E"); }

    // Every file below the sandbox folder, relative and sorted.
    static QStringList filesBelow(const QString& folder)
    {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found.append(QDir(folder).relativeFilePath(it.next()));
        }
        found.sort();
        return found;
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs the backup to E:\ while watching the drive: any plain profile
    // that ever lands there is noted.
    QStringList backUpWatchingTheDrive()
    {
        RescueBackupNotifier& backup = container->read(rescueBackupHolder);
        backup.setDestination(QStringLiteral("E:\\"));
        QStringList plainSeen;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (const QString& file : filesBelow(drive())) {
                if (file.toLower().endsWith(QStringLiteral(".xml")) && !plainSeen.contains(file)) {
                    plainSeen.append(file);
                }
            }
        });
        watch.start();
        await(backup.runRescueBackup());
        return plainSeen;
    }

    std::unique_ptr<AppContainer> container;
    testing::FakeSettings settings;
};

TEST_F(RescueBackupEndToEndTest, TheWornLaptopIsSavedToAUsbStickAndReadBack)
{
    const QStringList plainSeen = backUpWatchingTheDrive();
    const RescueBackupState& state = container->read(rescueBackupHolder).state();
    ASSERT_EQ(state.phase, RescuePhase::done);
    ASSERT_EQ(state.error, std::nullopt) << state.error->toStdString();
    EXPECT_TRUE(plainSeen.isEmpty()) << plainSeen.join(QLatin1Char(' ')).toStdString();
    for (const RescueStepRow& row : state.steps) {
        EXPECT_EQ(row.status, StepStatus::done) << toString(row.step).toStdString() << " "
                                                << row.message.value_or(QString()).toStdString();
        EXPECT_EQ(row.warning, std::nullopt) << toString(row.step).toStdString();
    }
    ASSERT_TRUE(state.result.has_value());
    const QString package = QStringLiteral("/") + state.result->path.section(QLatin1Char('\\'), 1);
    const QStringList files = filesBelow(drive() + package);

    QStringList wifi = files.filter(QRegularExpression(QStringLiteral("^wifi/")));
    EXPECT_EQ(wifi,
        (QStringList { QStringLiteral("wifi/Wi-Fi-Grand-Hotel-Guest.xml.bvx"), QStringLiteral("wifi/Wi-Fi-HP-Corporate.xml.bvx"),
            QStringLiteral("wifi/Wi-Fi-Home-Fiber.xml.bvx") }));
    const QStringList drivers = files.filter(QRegularExpression(QStringLiteral("^drivers/")));
    EXPECT_EQ(drivers.filter(QRegularExpression(QStringLiteral("\\.inf\\.bvx$"))).size(), 10) << drivers.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(drivers.filter(QRegularExpression(QStringLiteral("\\.inf$"))).size(), 0);
    EXPECT_EQ(drivers.filter(QRegularExpression(QStringLiteral("\\.(cat|sys)$"))).size(), 10) << "catalogues and binaries stay as exported";
    for (const QString& name : { QStringLiteral("apps.csv"), QStringLiteral("manifest.json"), QStringLiteral("keys.txt"),
             QStringLiteral("README.txt"), QStringLiteral("browsers/Firefox/k3x9q2ab.default-release/places.sqlite") }) {
        EXPECT_TRUE(files.contains(name)) << name.toStdString();
    }
    EXPECT_EQ(state.result->files, files.size());

    const SealingKey key = sealingKeyFromPhrase(kShopPhrase);
    const QByteArray home = read(drive() + package + QStringLiteral("/wifi/Wi-Fi-Home-Fiber.xml.bvx"));
    EXPECT_TRUE(home.startsWith("BVX1"));
    EXPECT_TRUE(openSealedWithKey(key, home).contains("<keyMaterial>Mueller#Fiber77</keyMaterial>"));

    SystemFileLayer layer;
    const RescuePackageInfo info = readRescuePackageNow(layer, state.result->path);
    EXPECT_FALSE(info.manifestCorrupt);
    EXPECT_EQ(info.machineName, QStringLiteral("LAPTOP-3JF8R2QA"));
    EXPECT_EQ(info.wifiFilesReady, 3);
    EXPECT_EQ(info.expectedWifi, 3);
    EXPECT_EQ(info.driverFilesReady, 10);
    EXPECT_EQ(info.expectedDrivers, 5);

    // The phrase is in no file of the package and in no log line.
    const QByteArray phrase = kShopPhrase.toUtf8();
    for (const QString& file : files) {
        EXPECT_FALSE(read(drive() + package + QLatin1Char('/') + file).contains(phrase)) << file.toStdString();
    }
    for (const QString& line : logs()) {
        EXPECT_FALSE(line.contains(kShopPhrase)) << line.toStdString();
    }
    EXPECT_TRUE(filesBelow(sandboxFolder() + QStringLiteral("/C/Users/jmueller/AppData/Local/Temp"))
                    .filter(QStringLiteral("brenvik_wifi_"))
                    .isEmpty())
        << "the staging folder is gone";
}

// What the run does when something goes wrong on the way, one fault a case.
TEST_F(RescueBackupEndToEndTest, FaultsOnTheWayEndInTheirRowsAndNothingPlainReachesTheDrive)
{
    struct Case {
        const char* name;
        std::function<void()> inject;
        std::function<void(const RescueBackupState&, const QStringList& packageFiles)> check;
    };
    const Case cases[] = {
        { "sealing fails",
            [this] { settings.failing = true; },
            [](const RescueBackupState& state, const QStringList& files) {
                EXPECT_EQ(state.steps[0].status, StepStatus::failed);
                EXPECT_EQ(state.steps[0].message,
                    QStringLiteral("The Wi-Fi profiles could not be sealed, so they were not saved to the drive"));
                EXPECT_TRUE(files.filter(QStringLiteral("wifi/")).isEmpty());
                // Driver INF files hold no secret: they stay plain, and the step says so.
                EXPECT_EQ(state.steps[1].status, StepStatus::done);
                EXPECT_TRUE(state.steps[1].warning.value_or(QString()).contains(QStringLiteral("could not be sealed")));
                EXPECT_TRUE(files.contains(QStringLiteral("README.txt")));
            } },
        { "the drive fills up during the driver export",
            [this] {
                writeProfileFile(QStringLiteral("scripts/actions/rescue_export_drivers.replies.json"),
                    R"({ "files": [ { "write": "{{Destination}}\\drivers\\hpqkbfiltr.inf_amd64_2d9c11e0\\hpqkbfiltr.inf", "text": "[Version]" } ],
                         "json": { "ok": true, "count": 1, "warning": "drivers_partial", "expected": 4 } })");
            },
            [](const RescueBackupState& state, const QStringList& files) {
                EXPECT_EQ(state.steps[1].status, StepStatus::done);
                EXPECT_TRUE(state.steps[1].warning.value_or(QString()).startsWith(QStringLiteral("Exported 1 of 4 driver packages")));
                EXPECT_TRUE(files.contains(QStringLiteral("drivers/hpqkbfiltr.inf_amd64_2d9c11e0/hpqkbfiltr.inf.bvx")));
                for (const char* name : { "manifest.json", "keys.txt", "README.txt" }) {
                    EXPECT_TRUE(files.contains(QString::fromLatin1(name))) << name;
                }
                EXPECT_EQ(state.steps[4].status, StepStatus::done);
            } },
        { "the drive refuses the driver export",
            [this] {
                writeProfileFile(QStringLiteral("scripts/actions/rescue_export_drivers.error"), "The device is not ready.");
            },
            [](const RescueBackupState& state, const QStringList& files) {
                EXPECT_EQ(state.steps[1].status, StepStatus::failed);
                EXPECT_TRUE(state.steps[1].message.has_value());
                EXPECT_EQ(state.steps[2].status, StepStatus::done) << "later steps still run";
                EXPECT_TRUE(files.contains(QStringLiteral("manifest.json")));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.failing = false;
        useWornLaptopWithAStick();
        prepare();
        c.inject();
        const QStringList plainSeen = backUpWatchingTheDrive();
        EXPECT_TRUE(plainSeen.isEmpty()) << plainSeen.join(QLatin1Char(' ')).toStdString();
        const RescueBackupState& state = container->read(rescueBackupHolder).state();
        EXPECT_EQ(state.phase, RescuePhase::done);
        QStringList packageFiles;
        if (state.result) {
            packageFiles = filesBelow(drive() + QStringLiteral("/") + state.result->path.section(QLatin1Char('\\'), 1));
        }
        c.check(state, packageFiles);
        QDir(drive()).removeRecursively();
    }
}

TEST_F(RescueBackupEndToEndTest, ATamperedSealedFileGivesNoPlainBytes)
{
    backUpWatchingTheDrive();
    const RescueBackupState& state = container->read(rescueBackupHolder).state();
    ASSERT_TRUE(state.result.has_value());
    QByteArray sealed = read(drive() + QStringLiteral("/") + state.result->path.section(QLatin1Char('\\'), 1)
        + QStringLiteral("/wifi/Wi-Fi-Home-Fiber.xml.bvx"));
    ASSERT_GT(sealed.size(), 40);
    sealed[40] = static_cast<char>(sealed[40] ^ 0x01);
    EXPECT_THROW(openSealedWithKey(sealingKeyFromPhrase(kShopPhrase), sealed), SealedAuthenticationError);
}

} // namespace
} // namespace brenvik
