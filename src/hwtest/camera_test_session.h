#pragma once

#include "base/app_localizations.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

struct CameraDescription {
    QString id;
    QString name;

    bool operator==(const CameraDescription&) const = default;
};

// A camera made for one description. Any operation may throw.
class CameraController {
public:
    virtual ~CameraController() = default;
    // Opens the camera at its medium resolution and waits until it runs.
    virtual QCoro::Task<void> initialize() = 0;
    virtual bool isInitialized() const = 0;
    // Width over height of the picture it delivers.
    virtual double aspectRatio() const = 0;
    // Where the live picture goes: a video widget or sink, or none.
    virtual void setPreview(QObject* output) = 0;
    // Writes one picture into a file and gives its path.
    virtual QCoro::Task<QString> takePicture() = 0;
    // Lets the device go; a picture still being taken then fails.
    virtual QCoro::Task<void> release() = 0;
};

// The machine's cameras. Any operation may throw.
class CameraFacility {
public:
    virtual ~CameraFacility() = default;
    virtual QCoro::Task<std::vector<CameraDescription>> listCameras() = 0;
    virtual std::unique_ptr<CameraController> makeController(const CameraDescription& camera) = 0;
};

// Below this average brightness a picture counts as black.
inline constexpr double kBlackPictureLuma = 12;

// The average brightness, 0..255, of every 4th pixel of every 8th row from
// the top left corner; 0 for an empty image.
double cameraSnapshotLuma(const QImage& image);

// What keeps the camera test from showing a picture.
struct CameraError {
    enum class Kind { noCamera, listingFailed, openFailed };
    Kind kind = Kind::noCamera;
    // The camera that could not be opened.
    QString cameraName;
    std::exception_ptr failure;
};

QString cameraErrorText(const CameraError& error, const AppLocalizations& l);

// The state of the camera test page: the cameras found, the open one, and
// the brightness of the last test snapshot. Closing (destroying) it releases
// the camera; a reply that comes back after that is dropped, and a picture
// taken meanwhile is still deleted.
class CameraTestSession : public QObject {
    Q_OBJECT
public:
    explicit CameraTestSession(std::shared_ptr<CameraFacility> facility, QObject* parent = nullptr);
    ~CameraTestSession() override;

    QCoro::Task<void> loadCameras();
    // Opens `camera` in place of the open one.
    QCoro::Task<void> selectCamera(CameraDescription camera);
    // Nothing unless a camera is open and running.
    QCoro::Task<void> takeTestSnapshot();

    CameraController* controller() const { return m_controller.get(); }
    const std::vector<CameraDescription>& cameras() const { return m_cameras; }
    // The camera last asked for, open or not.
    const std::optional<CameraDescription>& currentCamera() const { return m_current; }
    const std::optional<CameraError>& error() const { return m_error; }
    bool busy() const { return m_busy; }
    const std::optional<double>& luma() const { return m_luma; }

signals:
    void changed();

private:
    std::shared_ptr<CameraFacility> m_facility;
    std::shared_ptr<CameraController> m_controller;
    std::vector<CameraDescription> m_cameras;
    std::optional<CameraDescription> m_current;
    std::optional<CameraError> m_error;
    bool m_busy = false;
    std::optional<double> m_luma;
    // Counts the selections, so a slow one that a later one overtook lets go of its camera.
    int m_selection = 0;
};

} // namespace brenvik
