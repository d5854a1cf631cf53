#include "rescue/driver_infs.h"

#include "system/file_layer_test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

const QByteArray kDisplay("[Version]\r\nClass=Display\r\n");
const QByteArray kNvidiaById("[Version]\r\nClass=Unknown\r\n%D% = I, PCI\\VEN_10DE&DEV_1F95&SUBSYS_1\r\n");
const QByteArray kNet("[Version]\r\nClass=Net\r\n");

// Sealing stand-in: a marker and the bytes reversed; anything else does not open.
PackageSealing fakeSealing()
{
    return PackageSealing {
        [](const QByteArray& sealed) {
            if (!sealed.startsWith("SEAL")) {
                throw std::runtime_error("tampered");
            }
            QByteArray plain = sealed.mid(4);
            std::reverse(plain.begin(), plain.end());
            return plain;
        },
        [](const QByteArray& plain) {
            QByteArray sealed = plain;
            std::reverse(sealed.begin(), sealed.end());
            return QByteArray("SEAL") + sealed;
        },
    };
}

QByteArray sealed(const QByteArray& plain)
{
    return fakeSealing().seal(plain);
}

class DriverInfsTest : public testing::SandboxTest {
protected:
    SystemFileLayer files;
    const QSet<QString> adapters { QStringLiteral("pci\\ven_10de&dev_1f95") };
    const QString drivers = QStringLiteral("C:\\Pkg\\drivers");
};

TEST_F(DriverInfsTest, GraphicsDriversStaySealedAndOthersAreMadePlain)
{
    put(QStringLiteral("C:\\Pkg\\drivers\\nv\\nv_dispi.inf.bvx"), sealed(kNvidiaById));
    put(QStringLiteral("C:\\Pkg\\drivers\\net\\e1d.inf.bvx"), sealed(kNet));
    put(QStringLiteral("C:\\Pkg\\drivers\\net\\e1d.sys"), "driver");
    put(QStringLiteral("C:\\Pkg\\drivers\\igd\\igd.inf"), kDisplay);
    put(QStringLiteral("C:\\Pkg\\drivers\\amd\\amd.inf"), kDisplay);
    put(QStringLiteral("C:\\Pkg\\drivers\\amd\\amd.inf.bvx"), sealed(kDisplay));
    put(QStringLiteral("C:\\Pkg\\drivers\\wifi\\wl.inf"), kNet);
    put(QStringLiteral("C:\\Pkg\\drivers\\wifi\\wl.inf.bvx"), sealed(kNet));
    put(QStringLiteral("C:\\Pkg\\drivers\\audio\\hda.inf"), kNet);

    const DriverInfPreparation prepared = prepareDriverInfs(files, drivers, adapters, fakeSealing());
    // nv (by adapter id), igd (sealed now), amd (its twin): 3; e1d, wl (once), hda: 3.
    EXPECT_EQ(prepared.displayCount, 3);
    EXPECT_EQ(prepared.installableCount, 3);
    EXPECT_EQ(prepared.cleanup, (QStringList { QStringLiteral("C:\\Pkg\\drivers\\net\\e1d.inf"),
                                    QStringLiteral("C:\\Pkg\\drivers\\wifi\\wl.inf") }));
    EXPECT_EQ(tree(drivers),
        (QStringList { QStringLiteral("amd/amd.inf.bvx=") + QString::fromUtf8(sealed(kDisplay)),
            QStringLiteral("audio/hda.inf=") + QString::fromUtf8(kNet),
            QStringLiteral("igd/igd.inf.bvx=") + QString::fromUtf8(sealed(kDisplay)),
            QStringLiteral("net/e1d.inf.bvx=") + QString::fromUtf8(sealed(kNet)),
            QStringLiteral("net/e1d.inf=") + QString::fromUtf8(kNet), QStringLiteral("net/e1d.sys=driver"),
            QStringLiteral("nv/nv_dispi.inf.bvx=") + QString::fromUtf8(sealed(kNvidiaById)),
            QStringLiteral("wifi/wl.inf.bvx=") + QString::fromUtf8(sealed(kNet)),
            QStringLiteral("wifi/wl.inf=") + QString::fromUtf8(kNet) }))
        << "the only plain INF files left are the non-graphics drivers";
}

TEST_F(DriverInfsTest, OnlyGraphicsDriversAndNoFolder)
{
    put(QStringLiteral("C:\\Pkg\\drivers\\nv_dispi.inf.bvx"), sealed(kDisplay));
    EXPECT_EQ(prepareDriverInfs(files, drivers, {}, fakeSealing()), (DriverInfPreparation { 1, 0, {} }));
    EXPECT_EQ(prepareDriverInfs(files, QStringLiteral("C:\\Other\\drivers"), {}, fakeSealing()), DriverInfPreparation {});
}

TEST_F(DriverInfsTest, ATamperedFileFailsAndTakesTheCopiesWithIt)
{
    put(QStringLiteral("C:\\Pkg\\drivers\\a\\a.inf.bvx"), sealed(kNet));
    put(QStringLiteral("C:\\Pkg\\drivers\\b\\b.inf.bvx"), "BVX1 altered");
    EXPECT_THROW(prepareDriverInfs(files, drivers, {}, fakeSealing()), std::runtime_error);
    EXPECT_FALSE(exists(QStringLiteral("C:\\Pkg\\drivers\\a\\a.inf"))) << "the copy made before the failure is gone";

    EXPECT_THROW(prepareDisplayInfs(files, drivers, {}, fakeSealing()), std::runtime_error);
}

TEST_F(DriverInfsTest, TheFinalStepOpensSealedGraphicsDriversAndTakesPlainOnes)
{
    put(QStringLiteral("C:\\Pkg\\drivers\\a\\nv_dispi.inf.bvx"), sealed(kNvidiaById));
    put(QStringLiteral("C:\\Pkg\\drivers\\b\\igd.inf"), kDisplay);
    put(QStringLiteral("C:\\Pkg\\drivers\\c\\amd.inf"), kDisplay);
    put(QStringLiteral("C:\\Pkg\\drivers\\c\\amd.inf.bvx"), sealed(kDisplay));
    put(QStringLiteral("C:\\Pkg\\drivers\\d\\net.inf.bvx"), sealed(kNet));
    put(QStringLiteral("C:\\Pkg\\drivers\\d\\wl.inf"), kNet);

    const DisplayInfPreparation prepared = prepareDisplayInfs(files, drivers, adapters, fakeSealing());
    EXPECT_EQ(prepared.install, (QStringList { QStringLiteral("C:\\Pkg\\drivers\\a\\nv_dispi.inf"),
                                    QStringLiteral("C:\\Pkg\\drivers\\b\\igd.inf"), QStringLiteral("C:\\Pkg\\drivers\\c\\amd.inf") }));
    EXPECT_EQ(prepared.cleanup, (QStringList { QStringLiteral("C:\\Pkg\\drivers\\a\\nv_dispi.inf"),
                                    QStringLiteral("C:\\Pkg\\drivers\\c\\amd.inf") }));
    EXPECT_EQ(contents(QStringLiteral("C:\\Pkg\\drivers\\a\\nv_dispi.inf")), kNvidiaById);
    EXPECT_FALSE(exists(QStringLiteral("C:\\Pkg\\drivers\\d\\net.inf"))) << "a sealed non-graphics driver is passed over";

    EXPECT_EQ(prepareDisplayInfs(files, QStringLiteral("C:\\None"), adapters, fakeSealing()), DisplayInfPreparation {});
}

} // namespace
} // namespace brenvik
