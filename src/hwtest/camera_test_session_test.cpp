#include "hwtest/camera_test_session.h"

#include "base/app_localizations.h"
#include "hwtest/camera_fakes_test_support.h"
#include "testing/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::FakeCameras;
using testing::FakeFacility;
using testing::filled;
using testing::pngOf;

class CameraTestSessionTest : public ::testing::Test {
protected:
    CameraTestSessionTest() { applyLocale(u"en"_s); }

    std::unique_ptr<CameraTestSession> opened()
    {
        auto session = std::make_unique<CameraTestSession>(std::make_shared<FakeFacility>(m_cameras));
        testing::await(session->loadCameras());
        return session;
    }

    FakeCameras m_cameras;
};

TEST_F(CameraTestSessionTest, OpeningListsTheCamerasAndOpensTheFirst)
{
    m_cameras.list = { { u"cam0"_s, u"Integrated Webcam"_s }, { u"cam1"_s, u"USB Camera"_s } };
    auto session = opened();
    EXPECT_EQ(session->cameras().size(), 2U);
    ASSERT_NE(session->controller(), nullptr);
    EXPECT_TRUE(session->controller()->isInitialized());
    EXPECT_EQ(session->currentCamera()->id, u"cam0"_s);
    EXPECT_FALSE(session->error().has_value());
    EXPECT_EQ(m_cameras.events, QStringList { u"open cam0"_s });

    session.reset();
    EXPECT_EQ(m_cameras.events, (QStringList { u"open cam0"_s, u"release cam0"_s })) << "closing lets the camera go";
}

TEST_F(CameraTestSessionTest, NoCameraOrAFailedListingEndsInItsText)
{
    const AppLocalizations& l = currentAppLocalizations();
    m_cameras.list.clear();
    auto session = opened();
    ASSERT_TRUE(session->error().has_value());
    EXPECT_EQ(cameraErrorText(*session->error(), l), u"No camera detected on this machine"_s);
    EXPECT_EQ(session->controller(), nullptr);

    m_cameras.listThrows = true;
    session = opened();
    ASSERT_TRUE(session->error().has_value());
    const QString text = cameraErrorText(*session->error(), l);
    EXPECT_TRUE(text.startsWith(u"[Camera] "_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u" — "_s)) << text.toStdString();
    EXPECT_TRUE(m_cameras.events.isEmpty());
}

TEST_F(CameraTestSessionTest, SwitchingToACameraThatCannotOpenLeavesOnlyTheError)
{
    m_cameras.list = { { u"cam0"_s, u"Integrated Webcam"_s }, { u"cam1"_s, u"USB Camera"_s } };
    m_cameras.failing = { u"cam1"_s };
    auto session = opened();
    testing::await(session->selectCamera(m_cameras.list[1]));
    EXPECT_EQ(session->controller(), nullptr);
    ASSERT_TRUE(session->error().has_value());
    const QString text = cameraErrorText(*session->error(), currentAppLocalizations());
    EXPECT_TRUE(text.startsWith(u"Could not initialize USB Camera: [Camera] "_s)) << text.toStdString();
    QTest::qWait(0);
    EXPECT_EQ(m_cameras.events, (QStringList { u"open cam0"_s, u"release cam0"_s, u"open cam1"_s, u"release cam1"_s }))
        << "the old camera goes before the new one opens, and the failed one is let go too";
}

TEST_F(CameraTestSessionTest, ASelectionOvertakenOrOutlivedLetsItsCameraGo)
{
    m_cameras.list = { { u"cam0"_s, u"Integrated Webcam"_s }, { u"cam1"_s, u"USB Camera"_s } };
    auto session = opened();
    m_cameras.initializing.closed = true;
    QCoro::Task<void> slow = session->selectCamera(m_cameras.list[1]);
    EXPECT_EQ(session->controller(), nullptr) << "the picture goes blank at once";
    m_cameras.initializing.closed = false;
    testing::await(session->selectCamera(m_cameras.list[0]));
    m_cameras.initializing.open();
    ASSERT_NE(session->controller(), nullptr);
    EXPECT_EQ(session->currentCamera()->id, u"cam0"_s);
    EXPECT_TRUE(m_cameras.events.contains(u"release cam1"_s));

    m_cameras.initializing.closed = true;
    QCoro::Task<void> closing = session->selectCamera(m_cameras.list[1]);
    session.reset();
    m_cameras.initializing.open();
    EXPECT_EQ(m_cameras.events.count(u"release cam1"_s), 2) << "a camera opened for a closed page is let go";
}

TEST_F(CameraTestSessionTest, SnapshotMeasuresThePictureAndAlwaysDeletesIt)
{
    struct Case {
        const char* name;
        QByteArray picture;
        bool throws;
        std::optional<double> luma;
    };
    const Case cases[] = {
        { "grey picture", pngOf(filled(64, 48, QColor(120, 120, 120))), false, 120.0 },
        { "black picture", pngOf(filled(64, 48, Qt::black)), false, 0.0 },
        { "not a picture", "JFIF but cut short", false, std::nullopt },
        { "empty file", QByteArray(), false, std::nullopt },
        { "capture fails", pngOf(filled(8, 8, Qt::white)), true, std::nullopt },
    };
    auto session = opened();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the line of a good snapshot, which its own result replaces.
        m_cameras.picture = pngOf(filled(16, 16, QColor(40, 40, 40)));
        m_cameras.pictureThrows = false;
        testing::await(session->takeTestSnapshot());
        ASSERT_TRUE(session->luma().has_value());
        m_cameras.picture = c.picture;
        m_cameras.pictureThrows = c.throws;
        testing::await(session->takeTestSnapshot());
        EXPECT_FALSE(session->busy());
        ASSERT_EQ(session->luma().has_value(), c.luma.has_value());
        if (c.luma) {
            EXPECT_DOUBLE_EQ(*session->luma(), *c.luma);
        }
        EXPECT_FALSE(m_cameras.pictureFilesLeft());
    }
}

TEST_F(CameraTestSessionTest, SnapshotBeforeTheCameraRunsDoesNothing)
{
    m_cameras.initializes = false;
    auto session = opened();
    ASSERT_NE(session->controller(), nullptr);
    int changes = 0;
    QObject::connect(session.get(), &CameraTestSession::changed, [&] { ++changes; });
    testing::await(session->takeTestSnapshot());
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(m_cameras.picturesTaken.isEmpty());
}

TEST_F(CameraTestSessionTest, ClosingDuringASnapshotStillDeletesThePicture)
{
    auto session = opened();
    m_cameras.picturing.closed = true;
    QCoro::Task<void> snapshot = session->takeTestSnapshot();
    EXPECT_TRUE(session->busy());
    session.reset();
    m_cameras.picturing.open();
    ASSERT_EQ(m_cameras.picturesTaken.size(), 1) << "the picture arrives after the page closed";
    EXPECT_FALSE(m_cameras.pictureFilesLeft());
}

TEST_F(CameraTestSessionTest, ClosingWhileListingOpensNothing)
{
    m_cameras.listing.closed = true;
    auto session = std::make_unique<CameraTestSession>(std::make_shared<FakeFacility>(m_cameras));
    QCoro::Task<void> loading = session->loadCameras();
    session.reset();
    m_cameras.listing.open();
    EXPECT_TRUE(m_cameras.events.isEmpty());
}

TEST(CameraSnapshotLuma, SamplesEveryFourthPixelOfEveryEighthRow)
{
    struct Case {
        const char* name;
        QImage image;
        double luma;
    };
    // Unsampled pixels are white, so reading one of them shows.
    QImage corner = filled(4, 8, Qt::white);
    corner.setPixelColor(0, 0, QColor(200, 100, 50));
    QImage narrow = filled(3, 17, Qt::white);
    for (const auto& [y, v] : { std::pair { 0, 30 }, std::pair { 8, 60 }, std::pair { 16, 90 } }) {
        narrow.setPixelColor(0, y, QColor(v, v, v));
    }
    const Case cases[] = {
        { "all black", filled(640, 480, Qt::black), 0 },
        { "exactly 12", filled(640, 480, QColor(12, 12, 12)), 12 },
        { "4 x 8 reads its top-left pixel", corner, 0.299 * 200 + 0.587 * 100 + 0.114 * 50 },
        { "3 wide reads column 0 of rows 0, 8, 16", narrow, 60 },
        { "pure red", filled(16, 16, Qt::red), 0.299 * 255 },
        { "empty image", QImage(), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(cameraSnapshotLuma(c.image), c.luma, 1e-9);
    }
    EXPECT_GE(cameraSnapshotLuma(filled(8, 8, QColor(12, 12, 12))), kBlackPictureLuma) << "12 itself is not black";
}

} // namespace
} // namespace brenvik
