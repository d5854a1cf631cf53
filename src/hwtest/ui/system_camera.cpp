#include "hwtest/ui/system_camera.h"

#include "system/completion.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>

#include <cstdlib>
#include <stdexcept>
#include <variant>

namespace brenvik {

namespace {

// The medium resolution preset: the format nearest to 640 × 480.
QCameraFormat mediumFormat(const QCameraDevice& device)
{
    constexpr long long kMediumPixels = 640LL * 480LL;
    QCameraFormat best;
    long long bestDistance = -1;
    for (const QCameraFormat& format : device.videoFormats()) {
        const long long pixels = static_cast<long long>(format.resolution().width()) * format.resolution().height();
        const long long distance = std::llabs(pixels - kMediumPixels);
        if (bestDistance < 0 || distance < bestDistance) {
            best = format;
            bestDistance = distance;
        }
    }
    return best;
}

std::runtime_error cameraFailure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

class SystemCameraController : public CameraController {
public:
    SystemCameraController(QCameraDevice device, QString folder)
        : m_device(std::move(device))
        , m_folder(std::move(folder))
    {
    }

    QCoro::Task<void> initialize() override
    {
        // Made here rather than with the page: the media framework is only
        // touched for a camera that is really there.
        m_camera = std::make_unique<QCamera>(m_device);
        m_capture = std::make_unique<QImageCapture>();
        m_session = std::make_unique<QMediaCaptureSession>();
        m_session->setCamera(m_camera.get());
        m_session->setImageCapture(m_capture.get());
        m_format = mediumFormat(m_device);
        if (!m_format.isNull()) {
            m_camera->setCameraFormat(m_format);
        }
        auto started = std::make_shared<Completion<std::monostate>>();
        m_starting = started;
        QObject::connect(m_camera.get(), &QCamera::activeChanged, m_camera.get(), [started](bool active) {
            if (active) {
                started->complete({});
            }
        });
        QObject::connect(m_camera.get(), &QCamera::errorOccurred, m_camera.get(),
            [started](QCamera::Error, const QString& text) { started->fail(std::make_exception_ptr(cameraFailure(text))); });
        m_camera->start();
        if (m_camera->isActive()) {
            started->complete({});
        }
        co_await started->wait();
    }

    bool isInitialized() const override { return !m_released && m_camera && m_camera->isActive(); }

    double aspectRatio() const override
    {
        const QSize size = m_format.isNull() ? QSize() : m_format.resolution();
        return size.isEmpty() ? 4.0 / 3.0 : static_cast<double>(size.width()) / size.height();
    }

    void setPreview(QObject* output) override
    {
        if (m_session) {
            m_session->setVideoOutput(output);
        }
    }

    QCoro::Task<QString> takePicture() override
    {
        if (!isInitialized()) {
            throw cameraFailure(QStringLiteral("The camera is not running"));
        }
        auto taken = std::make_shared<Completion<QString>>();
        m_picture = taken;
        QImageCapture* capture = m_capture.get();
        const QMetaObject::Connection onSaved = QObject::connect(capture, &QImageCapture::imageSaved, capture,
            [taken](int, const QString& fileName) { taken->complete(fileName); });
        const QMetaObject::Connection onError = QObject::connect(capture, &QImageCapture::errorOccurred, capture,
            [taken](int, QImageCapture::Error, const QString& text) { taken->fail(std::make_exception_ptr(cameraFailure(text))); });
        const QString path = QDir(m_folder).filePath(QStringLiteral("brenvik_camera_test_%1.jpg").arg(++m_pictures));
        if (capture->captureToFile(path) < 0) {
            taken->fail(std::make_exception_ptr(cameraFailure(capture->errorString())));
        }
        try {
            const QString saved = co_await taken->wait();
            QObject::disconnect(onSaved);
            QObject::disconnect(onError);
            co_return saved;
        } catch (...) {
            QObject::disconnect(onSaved);
            QObject::disconnect(onError);
            throw;
        }
    }

    QCoro::Task<void> release() override
    {
        m_released = true;
        // Whatever still waits on the camera ends now.
        const auto closed = std::make_exception_ptr(cameraFailure(QStringLiteral("The camera was closed")));
        if (const auto starting = m_starting.lock()) {
            starting->fail(closed);
        }
        if (const auto picture = m_picture.lock()) {
            picture->fail(closed);
        }
        if (m_camera) {
            m_camera->stop();
        }
        co_return;
    }

private:
    QCameraDevice m_device;
    QString m_folder;
    QCameraFormat m_format;
    // The session goes first: it points at the camera and the capture.
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_capture;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::weak_ptr<Completion<std::monostate>> m_starting;
    std::weak_ptr<Completion<QString>> m_picture;
    bool m_released = false;
    int m_pictures = 0;
};

class SystemCameraFacility : public CameraFacility {
public:
    explicit SystemCameraFacility(QString folder)
        : m_folder(std::move(folder))
    {
    }

    QCoro::Task<std::vector<CameraDescription>> listCameras() override
    {
        std::vector<CameraDescription> cameras;
        for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
            cameras.push_back({ QString::fromUtf8(device.id()), device.description() });
        }
        co_return cameras;
    }

    std::unique_ptr<CameraController> makeController(const CameraDescription& camera) override
    {
        for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
            if (QString::fromUtf8(device.id()) == camera.id) {
                return std::make_unique<SystemCameraController>(device, m_folder);
            }
        }
        throw cameraFailure(QStringLiteral("The camera is no longer connected"));
    }

private:
    QString m_folder;
};

} // namespace

std::shared_ptr<CameraFacility> makeSystemCameraFacility(QString folder)
{
    return std::make_shared<SystemCameraFacility>(std::move(folder));
}

} // namespace brenvik
