#include "hwtest/camera_test_session.h"

#include "system/failure.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace brenvik {

namespace {

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read the picture " + path.toStdString() + ": " + file.errorString().toStdString());
    }
    return file.readAll();
}

// Decoded to 8-bit red, green and blue; a null image when the bytes are no picture.
QImage decodePicture(const QByteArray& bytes)
{
    QImage image = QImage::fromData(bytes);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB888);
}

// Lets a controller go in the background; its failure changes nothing on screen.
void releaseLater(std::shared_ptr<CameraController> controller)
{
    if (!controller) {
        return;
    }
    [](std::shared_ptr<CameraController> held) -> QCoro::Task<void> {
        try {
            co_await held->release();
        } catch (...) {
        }
    }(std::move(controller));
}

} // namespace

double cameraSnapshotLuma(const QImage& image)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); y += 8) {
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb pixel = image.pixel(x, y);
            sum += 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
            ++count;
        }
    }
    return count == 0 ? 0 : sum / count;
}

QString cameraErrorText(const CameraError& error, const AppLocalizations& l)
{
    switch (error.kind) {
    case CameraError::Kind::noCamera:
        return l.cameraNone();
    case CameraError::Kind::listingFailed:
        return describeProbeError(error.failure, l.cameraErrorDetail());
    case CameraError::Kind::openFailed:
        break;
    }
    return l.cameraCouldNotInitialize() + error.cameraName + QStringLiteral(": ")
        + describeProbeError(error.failure, l.cameraErrorDetail());
}

CameraTestSession::CameraTestSession(std::shared_ptr<CameraFacility> facility, QObject* parent)
    : QObject(parent)
    , m_facility(std::move(facility))
{
}

CameraTestSession::~CameraTestSession()
{
    releaseLater(std::move(m_controller));
}

QCoro::Task<void> CameraTestSession::loadCameras()
{
    const QPointer<CameraTestSession> self(this);
    const std::shared_ptr<CameraFacility> facility = m_facility;
    std::vector<CameraDescription> cameras;
    std::exception_ptr failure;
    try {
        cameras = co_await facility->listCameras();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        m_error = CameraError { CameraError::Kind::listingFailed, {}, failure };
        emit changed();
        co_return;
    }
    if (cameras.empty()) {
        m_error = CameraError { CameraError::Kind::noCamera, {}, nullptr };
        emit changed();
        co_return;
    }
    m_cameras = std::move(cameras);
    co_await selectCamera(m_cameras.front());
}

QCoro::Task<void> CameraTestSession::selectCamera(CameraDescription camera)
{
    const QPointer<CameraTestSession> self(this);
    const std::shared_ptr<CameraFacility> facility = m_facility;
    const int selection = ++m_selection;
    m_current = camera;
    // The picture goes blank while the old camera is let go.
    std::shared_ptr<CameraController> old = std::exchange(m_controller, nullptr);
    emit changed();
    if (old) {
        try {
            co_await old->release();
        } catch (...) {
            // A camera that will not let go is not this test's concern.
        }
        old.reset();
    }

    std::shared_ptr<CameraController> opened;
    std::exception_ptr failure;
    try {
        opened = facility->makeController(camera);
        co_await opened->initialize();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        releaseLater(std::move(opened));
        if (self && selection == m_selection) {
            m_error = CameraError { CameraError::Kind::openFailed, camera.name, failure };
            emit changed();
        }
        co_return;
    }
    if (!self || selection != m_selection) {
        releaseLater(std::move(opened));
        co_return;
    }
    m_controller = std::move(opened);
    emit changed();
}

QCoro::Task<void> CameraTestSession::takeTestSnapshot()
{
    if (!m_controller || !m_controller->isInitialized()) {
        co_return;
    }
    const QPointer<CameraTestSession> self(this);
    const std::shared_ptr<CameraController> controller = m_controller;
    m_busy = true;
    emit changed();

    std::optional<QString> picture;
    std::optional<double> luma;
    try {
        picture = co_await controller->takePicture();
        if (self) {
            QFuture<QByteArray> reading = QtConcurrent::run(readWholeFile, *picture);
            const QByteArray bytes = co_await reading;
            if (self) {
                QFuture<QImage> decoding = QtConcurrent::run(decodePicture, bytes);
                const QImage image = co_await decoding;
                if (self && !image.isNull()) {
                    luma = cameraSnapshotLuma(image);
                }
            }
        }
    } catch (...) {
        luma.reset();
    }
    if (picture) {
        QFile::remove(*picture);
    }
    if (self) {
        m_luma = luma;
        m_busy = false;
        emit changed();
    }
}

} // namespace brenvik
