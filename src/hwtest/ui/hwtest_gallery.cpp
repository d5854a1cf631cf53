#include "base/app_localizations.h"
#include "base/app_router.h"
#include "hwtest/interactive_test_results.h"
#include "hwtest/ui/audio_test_page.h"
#include "hwtest/ui/camera_test_page.h"
#include "hwtest/ui/display_test_page.h"
#include "hwtest/ui/interactive_test_frame.h"
#include "hwtest/ui/keyboard_test_page.h"
#include "hwtest/pnp_devices.h"
#include "hwtest/ui/ports_test_view.h"
#include "hwtest/ui/ram_test_gallery.h"
#include "hwtest/ui/stress_gallery.h"
#include "hwtest/ui/test_result_footer.h"
#include "hwtest/ui/touchpad_test_page.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/gallery_scene.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace brenvik {

namespace {

using namespace Qt::Literals::StringLiterals;

QCoro::Task<Json> pluggedDeviceReply(bool plugged)
{
    Json devices = Json::array({
        Json { { "InstanceId", "USB\\ROOT_HUB30\\4&2B8C1E5&0&0" }, { "FriendlyName", "USB Root Hub (USB 3.0)" }, { "Class", "USB" } },
        Json { { "InstanceId", "ACPI\\PNP0303\\4&1BD7F811&0" }, { "FriendlyName", "Standard PS/2 Keyboard" }, { "Class", "Keyboard" } },
    });
    if (plugged) {
        devices.push_back(
            Json { { "InstanceId", "USB\\VID_0781&PID_5581\\4C53" }, { "FriendlyName", "USB Mass Storage Device" }, { "Class", "USB" } });
        devices.push_back(Json { { "InstanceId", "USBSTOR\\DISK&VEN_SANDISK\\4C53&0" },
                                 { "FriendlyName", "SanDisk Ultra USB Device" }, { "Class", "DiskDrive" } });
    }
    co_return devices;
}

// A scene in front of a camera: sky, a wall and a lamp, in ordinary light.
QImage stillPicture()
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient light(0, 0, 0, 480);
    light.setColorAt(0, QColor(0x8F, 0xB3, 0xD1));
    light.setColorAt(1, QColor(0x5C, 0x6B, 0x58));
    painter.fillRect(image.rect(), light);
    painter.fillRect(QRect(0, 300, 640, 180), QColor(0x7A, 0x65, 0x4E));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xF3, 0xD9, 0x8B));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(470, 170), 60, 60);
    return image;
}

// Cameras that show that scene, so the picture shows a camera at work.
class StillCamera : public CameraController {
public:
    QCoro::Task<void> initialize() override
    {
        m_running = true;
        co_return;
    }
    bool isInitialized() const override { return m_running; }
    double aspectRatio() const override { return 4.0 / 3.0; }
    void setPreview(QObject* output) override
    {
        if (auto* label = qobject_cast<QLabel*>(output)) {
            label->setPixmap(QPixmap::fromImage(stillPicture()));
        }
    }
    QCoro::Task<QString> takePicture() override
    {
        const QString path = QDir(QDir::tempPath()).filePath(u"brenvik_gallery_camera.png"_s);
        stillPicture().save(path);
        co_return path;
    }
    QCoro::Task<void> release() override
    {
        m_running = false;
        co_return;
    }

private:
    bool m_running = false;
};

class StillCameras : public CameraFacility {
public:
    QCoro::Task<std::vector<CameraDescription>> listCameras() override
    {
        co_return std::vector<CameraDescription> { { u"0"_s, u"Integrated Webcam"_s }, { u"1"_s, u"USB 2.0 HD Camera"_s } };
    }
    std::unique_ptr<CameraController> makeController(const CameraDescription&) override { return std::make_unique<StillCamera>(); }
};

InteractiveTestFrame* openTest(GalleryFrame& frame, InteractiveTestId id)
{
    frame.router().push(u"/tests"_s);
    frame.router().push(interactiveTestRoute(id));
    frame.settle();
    // Frames of earlier scenes may still wait for their deletion.
    for (InteractiveTestFrame* test : frame.window().findChildren<InteractiveTestFrame*>()) {
        if (test->testId() == id && test->isVisible()) {
            return test;
        }
    }
    return nullptr;
}

// The footer in problem mode, as "Has a problem" leaves it, with a note typed.
void describeProblem(GalleryFrame& frame, InteractiveTestFrame* test, const QString& english, const QString& arabic)
{
    TestResultFooter* footer = test->footer();
    footer->hasProblemButton()->click();
    footer->noteField()->setText(localizationOf(test).isArabic() ? arabic : english);
    if (footer->moreButton() != nullptr) {
        footer->moreButton()->click();
        footer->moreButton()->click();
    }
    frame.settle();
}

void pressKeys(QWidget* page, std::initializer_list<quint32> x11Codes)
{
    for (const quint32 code : x11Codes) {
        for (const QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
            QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, code, 0, 0);
            QApplication::sendEvent(page, &event);
        }
    }
}

void drag(QWidget* area, QPointF from, QPointF to)
{
    const QPointF size(area->width(), area->height());
    const auto at = [&](QPointF share) { return QPointF(share.x() * size.x(), share.y() * size.y()); };
    QMouseEvent press(
        QEvent::MouseButtonPress, at(from), area->mapToGlobal(at(from)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &press);
    for (int step = 0; step <= 40; ++step) {
        const QPointF point = at(from + (to - from) * (step / 40.0));
        QMouseEvent move(QEvent::MouseMove, point, area->mapToGlobal(point), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
    }
}

} // namespace

// The hub with recorded verdicts, the test bodies in their frame with the
// footer in problem mode and part way through, the stress pages and the RAM test.
void registerHwtestGallery(GalleryRegistry& registry)
{
    registerStressGallery(registry);
    registerRamTestGallery(registry);

    registry.add(u"tests-hub-results"_s, [](GalleryFrame& frame) {
        InteractiveTestResultsNotifier& results = frame.container().read(interactiveTestResultsHolder);
        const bool arabic = localizationOf(&frame.window()).isArabic();
        const TestVerdict verdicts[] = { TestVerdict::failed, TestVerdict::passed, TestVerdict::passed, TestVerdict::failed,
            TestVerdict::passed, TestVerdict::passed, TestVerdict::passed };
        for (std::size_t i = 0; i < kInteractiveTestIds.size(); ++i) {
            recordInteractiveResult(results, kInteractiveTestIds[i], 0, QString(), verdicts[i]);
        }
        recordInteractiveResult(results, InteractiveTestId::display, 2,
            arabic ? u"بكسلان عالقان قرب الحافة العليا"_s : u"Two stuck pixels near the top edge"_s, TestVerdict::failed);
        recordInteractiveResult(results, InteractiveTestId::audio, 0,
            arabic
                ? u"السماعة اليسرى لا تعمل، والمايك يسجّل بصوت خافت جداً مع طنين واضح عند رفع مستوى الصوت"_s
                : u"The left speaker is silent, and the microphone records very quietly with a clear hum when the volume is turned up"_s,
            TestVerdict::failed);
        frame.router().go(u"/tests"_s);
        frame.settle();
        frame.saveWindow(u"tests-hub-results"_s);
        resetInteractiveResults(results);
    });

    registry.add(u"tests-display-problem"_s, [](GalleryFrame& frame) {
        InteractiveTestFrame* test = openTest(frame, InteractiveTestId::display);
        describeProblem(frame, test, u"Two stuck pixels near the top edge"_s, u"بكسلان عالقان قرب الحافة العليا"_s);
        frame.saveWindow(u"tests-display-problem"_s);
    });
    registry.add(u"tests-display-patterns"_s, [](GalleryFrame& frame) {
        InteractiveTestFrame* test = openTest(frame, InteractiveTestId::display);
        auto* page = static_cast<DisplayTestPage*>(test->body());
        const std::pair<DisplayTestMode, QString> shown[]
            = { { DisplayTestMode::white, u"white"_s }, { DisplayTestMode::gradient, u"gradient"_s },
                  { DisplayTestMode::grid, u"grid"_s }, { DisplayTestMode::ghosting, u"ghosting"_s } };
        for (const auto& [mode, name] : shown) {
            while (page->mode() != mode) {
                page->showNextPage();
            }
            frame.settle();
            frame.saveWindow(u"tests-display-"_s + name);
        }
    });

    registry.add(u"tests-keyboard-progress"_s, [](GalleryFrame& frame) {
        InteractiveTestFrame* test = openTest(frame, InteractiveTestId::keyboard);
        // Esc, Q W E R T Y, the left Shift and Space, as X11 numbers them.
        pressKeys(test->body(), { 9, 24, 25, 26, 27, 28, 29, 50, 65 });
        QKeyEvent held(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, 38, 0, 0);
        QApplication::sendEvent(test->body(), &held);
        frame.settle();
        frame.saveWindow(u"tests-keyboard-progress"_s);
    });
    registry.add(u"tests-keyboard-problem"_s, [](GalleryFrame& frame) {
        InteractiveTestFrame* test = openTest(frame, InteractiveTestId::keyboard);
        describeProblem(frame, test, u"The K key needs a hard press"_s, u"مفتاح K يحتاج ضغطة قوية"_s);
        frame.saveWindow(u"tests-keyboard-problem"_s);
    });

    registry.add(u"tests-touchpad-progress"_s, [](GalleryFrame& frame) {
        InteractiveTestFrame* test = openTest(frame, InteractiveTestId::touchpad);
        auto* page = static_cast<TouchpadTestPage*>(test->body());
        drag(page->drawingArea(), { 0.02, 0.05 }, { 0.98, 0.9 });
        drag(page->drawingArea(), { 0.02, 0.95 }, { 0.6, 0.1 });
        frame.settle();
        frame.saveWindow(u"tests-touchpad-progress"_s);
    });
    registry.add(u"tests-touchpad-problem"_s, [](GalleryFrame& frame) {
        InteractiveTestFrame* test = openTest(frame, InteractiveTestId::touchpad);
        describeProblem(frame, test, u"Dead zone along the right edge"_s, u"منطقة ميتة على طول الحافة اليمنى"_s);
        frame.saveWindow(u"tests-touchpad-problem"_s);
    });

    // The real device list: a machine without a microphone shows its issue at opening.
    registry.add(u"tests-audio-issue"_s, [](GalleryFrame& frame) {
        InteractiveTestFrame* test = openTest(frame, InteractiveTestId::audio);
        auto* page = static_cast<AudioTestPage*>(test->body());
        if (!page->session().issue()) {
            page->session().toggleRecording();
        }
        frame.settle();
        frame.saveWindow(u"tests-audio-issue"_s);
    });
    // Through the machine's own device list: the gallery's machine has no camera.
    registry.add(u"tests-camera-none"_s, [](GalleryFrame& frame) {
        InteractiveTestFrame* test = openTest(frame, InteractiveTestId::camera);
        auto* page = static_cast<CameraTestPage*>(test->body());
        QElapsedTimer waited;
        waited.start();
        while (page->session().cameras().empty() && !page->session().error() && waited.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        frame.settle();
        frame.saveWindow(u"tests-camera-none"_s);
    });
    registry.add(u"tests-camera-snapshot"_s, [](GalleryFrame& frame) {
        auto* page = new CameraTestPage(std::make_unique<CameraTestSession>(std::make_shared<StillCameras>()), [] {
            auto* preview = new QLabel;
            preview->setScaledContents(true);
            return preview;
        }, &frame.window());
        page->setGeometry(frame.window().rect());
        page->show();
        page->raise();
        frame.settle();
        page->snapshotButton()->click();
        QElapsedTimer waited;
        waited.start();
        while (!page->session().luma() && waited.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        frame.settle();
        frame.saveWidget(*page, u"tests-camera-snapshot"_s);
        delete page;
    });
    // The baseline, then a flash drive plugged in: the profile's own sequence
    // is shared by every picture of the run, so the scene answers for itself.
    registry.add(u"tests-ports-plugged"_s, [](GalleryFrame& frame) {
        auto replies = std::make_shared<int>(0);
        frame.container().read(pnpDevicesHolder).setFactory([replies] {
            return std::make_unique<PnpDevicesNotifier>([replies]() -> QCoro::Task<Json> {
                return pluggedDeviceReply((*replies)++ > 0);
            }, std::chrono::milliseconds(50));
        });
        InteractiveTestFrame* test = openTest(frame, InteractiveTestId::ports);
        auto* view = static_cast<PortsTestView*>(test->body());
        QElapsedTimer waited;
        waited.start();
        while (view->repairButton() == nullptr && waited.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        frame.settle();
        frame.saveWindow(u"tests-ports-plugged"_s);
    });
}

} // namespace brenvik
