#include "hwtest/ui/camera_test_page.h"

#include "hwtest/camera_fakes_test_support.h"
#include "hwtest/ui/hwtest_ui_test_support.h"
#include "hwtest/ui/interactive_test_frame.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/screen_text.h"

#include <QCameraDevice>
#include <QComboBox>
#include <QLayout>
#include <QMediaDevices>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::FakeCameras;
using testing::FakeFacility;
using testing::filled;
using testing::pngOf;

class CameraTestPageTest : public ::testing::Test {
protected:
    CameraTestPage* open()
    {
        auto* page = new CameraTestPage(std::make_unique<CameraTestSession>(std::make_shared<FakeFacility>(cameras)),
                                        [] { return new QWidget; }, &screen.window);
        // In the screen's window, which gives the page its language.
        screen.window.layout()->addWidget(page);
        page->show();
        QTest::qWait(0);
        return page;
    }

    static QStringList chooserItems(const CameraTestPage& page)
    {
        QStringList items;
        for (int i = 0; i < page.cameraChooser()->count(); ++i) {
            items << page.cameraChooser()->itemText(i);
        }
        return items;
    }

    FakeCameras cameras;
    testing::TestScreen screen;
};

TEST_F(CameraTestPageTest, ChooserOnlyWithTwoCamerasNumberedInListOrder)
{
    CameraTestPage* page = open();
    EXPECT_TRUE(page->cameraView()->isVisible());
    EXPECT_FALSE(page->errorView()->isVisible());
    EXPECT_FALSE(page->cameraChooser()->isVisibleTo(page)) << "one camera, nothing to choose";
    EXPECT_NE(page->previewBox()->content(), nullptr);

    delete page;
    cameras.list = { { u"cam0"_s, u"Integrated Webcam"_s }, { u"cam1"_s, u"USB Camera"_s } };
    page = open();
    ASSERT_TRUE(page->cameraChooser()->isVisibleTo(page));
    EXPECT_EQ(chooserItems(*page), (QStringList { u"Camera 1: Integrated Webcam"_s, u"Camera 2: USB Camera"_s }));
    EXPECT_EQ(page->cameraChooser()->currentIndex(), 0);

    QWidget* firstPreview = page->previewBox()->content();
    page->cameraChooser()->setCurrentIndex(1);
    emit page->cameraChooser()->activated(1);
    QTest::qWait(0);
    EXPECT_EQ(page->session().currentCamera()->id, u"cam1"_s);
    EXPECT_EQ(page->cameraChooser()->currentIndex(), 1);
    EXPECT_NE(page->previewBox()->content(), firstPreview) << "the new camera has its own picture";
    EXPECT_TRUE(cameras.events.contains(u"preview cam1"_s));
}

TEST_F(CameraTestPageTest, PreviewKeepsTheCamerasAspectRatio)
{
    cameras.aspectRatio = 16.0 / 9.0;
    CameraTestPage* page = open();
    ASSERT_NE(page->previewBox()->content(), nullptr);
    EXPECT_DOUBLE_EQ(page->previewBox()->aspectRatio(), 16.0 / 9.0);

    AspectBox box;
    box.setContent(new QWidget, 16.0 / 9.0);
    box.show();
    box.resize(800, 600);
    EXPECT_EQ(box.content()->geometry(), QRect(0, 75, 800, 450));
    box.resize(400, 100);
    EXPECT_EQ(box.content()->geometry(), QRect(111, 0, 178, 100));
}

TEST_F(CameraTestPageTest, SnapshotLineFollowsTheBrightness)
{
    struct Case {
        const char* name;
        QByteArray picture;
        std::optional<QString> line;
        QColor color;
    };
    const Case cases[] = {
        { "normal", pngOf(filled(64, 48, QColor(120, 120, 120))), u"Average brightness: 120.0 — the image is normal"_s,
            QColor(0x16, 0xA3, 0x4A) },
        { "exactly 12", pngOf(filled(64, 48, QColor(12, 12, 12))), u"Average brightness: 12.0 — the image is normal"_s,
            QColor(0x16, 0xA3, 0x4A) },
        { "black", pngOf(filled(64, 48, Qt::black)),
            u"The image is almost black — the privacy shutter is closed or the camera is faulty"_s, QColor(0xDC, 0x26, 0x26) },
        { "not a picture", "garbage", std::nullopt, {} },
    };
    CameraTestPage* page = open();
    EXPECT_FALSE(page->brightnessLabel()->isVisibleTo(page));
    EXPECT_EQ(page->snapshotButton()->text(), u"Test snapshot"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cameras.picture = c.picture;
        cameras.picturing.closed = true;
        page->snapshotButton()->click();
        EXPECT_TRUE(page->snapshotButton()->isBusy());
        EXPECT_FALSE(page->snapshotButton()->isEnabled());
        cameras.picturing.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->session().busy(); }, 5000));
        EXPECT_TRUE(page->snapshotButton()->isEnabled());
        ASSERT_EQ(page->brightnessLabel()->isVisibleTo(page), c.line.has_value());
        if (c.line) {
            EXPECT_EQ(page->brightnessLabel()->screenText(), *c.line);
            EXPECT_TRUE(page->brightnessLabel()->styleSheet().contains(c.color.name()));
        }
    }
}

TEST_F(CameraTestPageTest, ErrorsStandAloneUnderTheWarning)
{
    struct Case {
        const char* name;
        std::function<void(FakeCameras&)> setUp;
        bool switchToSecond;
        QString textStart;
    };
    const Case cases[] = {
        { "no camera", [](FakeCameras& c) { c.list.clear(); }, false, u"No camera detected on this machine"_s },
        { "listing fails", [](FakeCameras& c) { c.listThrows = true; }, false, u"[Camera] "_s },
        { "first camera cannot open", [](FakeCameras& c) { c.failing = { u"cam0"_s }; }, false,
            u"Could not initialize Integrated Webcam: [Camera] "_s },
        { "switch to a camera that cannot open",
            [](FakeCameras& c) {
                c.list = { { u"cam0"_s, u"Integrated Webcam"_s }, { u"cam1"_s, u"USB Camera"_s } };
                c.failing = { u"cam1"_s };
            },
            true, u"Could not initialize USB Camera: [Camera] "_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cameras.list = { { u"cam0"_s, u"Integrated Webcam"_s } };
        cameras.listThrows = false;
        cameras.failing.clear();
        c.setUp(cameras);
        std::unique_ptr<CameraTestPage> page(open());
        if (c.switchToSecond) {
            ASSERT_TRUE(page->cameraView()->isVisible());
            emit page->cameraChooser()->activated(1);
            QTest::qWait(0);
        }
        EXPECT_TRUE(page->errorView()->isVisible());
        EXPECT_FALSE(page->cameraView()->isVisible()) << "no picture, button or chooser beside the error";
        EXPECT_TRUE(page->errorLabel()->screenText().startsWith(c.textStart)) << page->errorLabel()->screenText().toStdString();
    }
}

TEST(CameraTestPageOnSystemCamera, NoCameraIsShownThroughTheRealDeviceList)
{
    if (!QMediaDevices::videoInputs().isEmpty()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    testing::TestScreen screen;
    QPointer<InteractiveTestFrame> frame = screen.openTest(InteractiveTestId::camera);
    ASSERT_TRUE(frame);
    auto* page = qobject_cast<CameraTestPage*>(frame->body());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->errorView()->isVisible(); }, 5000));
    EXPECT_EQ(page->errorLabel()->screenText(), u"No camera detected on this machine"_s);
}

} // namespace
} // namespace brenvik
