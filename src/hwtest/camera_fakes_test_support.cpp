#include "hwtest/camera_fakes_test_support.h"

#include <QBuffer>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik::testing {

using namespace Qt::Literals::StringLiterals;

namespace {

class FakeController : public CameraController {
public:
    FakeController(FakeCameras& cameras, CameraDescription camera) : m_c(cameras), m_camera(std::move(camera)) { }

    QCoro::Task<void> initialize() override
    {
        m_c.events << u"open "_s + m_camera.id;
        co_await m_c.initializing.pass();
        if (m_c.failing.count(m_camera.id) != 0) {
            throw std::runtime_error("Could not start video source: The device is in use");
        }
        m_initialized = m_c.initializes;
    }
    bool isInitialized() const override { return m_initialized; }
    double aspectRatio() const override { return m_c.aspectRatio; }
    void setPreview(QObject* output) override { m_c.events << u"preview "_s + m_camera.id + (output == nullptr ? u" none"_s : QString()); }
    QCoro::Task<QString> takePicture() override
    {
        co_await m_c.picturing.pass();
        if (m_c.pictureThrows) {
            throw std::runtime_error("capture failed");
        }
        const QString path = m_c.folder.filePath(u"picture_%1.jpg"_s.arg(m_c.picturesTaken.size()));
        m_c.picturesTaken << path;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(m_c.picture);
        }
        co_return path;
    }
    QCoro::Task<void> release() override
    {
        m_c.events << u"release "_s + m_camera.id;
        m_initialized = false;
        co_return;
    }

private:
    FakeCameras& m_c;
    CameraDescription m_camera;
    bool m_initialized = false;
};

} // namespace

QCoro::Task<void> CameraGate::pass()
{
    ++held;
    while (closed) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    }
    --held;
}

void CameraGate::open()
{
    closed = false;
    if (!QTest::qWaitFor([this] { return held == 0; }, 10000)) {
        ADD_FAILURE() << "an operation held at the gate never went on";
    }
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

FakeCameras::FakeCameras()
    : list { { u"cam0"_s, u"Integrated Webcam"_s } }
    , picture(pngOf(filled(64, 48, QColor(120, 120, 120))))
{
}

bool FakeCameras::pictureFilesLeft() const
{
    for (const QString& path : picturesTaken) {
        if (QFile::exists(path)) {
            return true;
        }
    }
    return false;
}

QCoro::Task<std::vector<CameraDescription>> FakeFacility::listCameras()
{
    co_await m_c.listing.pass();
    if (m_c.listThrows) {
        throw std::runtime_error("Access is denied");
    }
    // A copy: QCoro moves out of an lvalue handed to co_return.
    co_return std::vector<CameraDescription>(m_c.list);
}

std::unique_ptr<CameraController> FakeFacility::makeController(const CameraDescription& camera)
{
    return std::make_unique<FakeController>(m_c, camera);
}

} // namespace brenvik::testing
