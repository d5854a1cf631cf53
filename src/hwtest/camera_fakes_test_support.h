#pragma once

#include "hwtest/camera_test_session.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <set>
#include <vector>

namespace brenvik::testing {

// Holds an operation of the fake cameras until the test opens it.
struct CameraGate {
    bool closed = false;
    // How many operations wait at the gate now.
    int held = 0;

    QCoro::Task<void> pass();
    // Lets the held operations go on and waits until each has left the gate,
    // so has run on to its next wait or its end.
    void open();
};

QByteArray pngOf(const QImage& image);
QImage filled(int width, int height, QColor color);

// What the fake cameras are, what they do, and what was done with them.
struct FakeCameras {
    FakeCameras();

    std::vector<CameraDescription> list;
    bool listThrows = false;
    CameraGate listing;
    // Cameras, by id, that fail to start.
    std::set<QString> failing;
    CameraGate initializing;
    bool initializes = true;
    double aspectRatio = 4.0 / 3.0;
    // The bytes each picture file gets.
    QByteArray picture;
    bool pictureThrows = false;
    CameraGate picturing;
    QTemporaryDir folder;
    QStringList picturesTaken;
    // "open cam0", "release cam0", in order.
    QStringList events;

    bool pictureFilesLeft() const;
};

class FakeFacility : public CameraFacility {
public:
    explicit FakeFacility(FakeCameras& cameras) : m_c(cameras) { }
    QCoro::Task<std::vector<CameraDescription>> listCameras() override;
    std::unique_ptr<CameraController> makeController(const CameraDescription& camera) override;

private:
    FakeCameras& m_c;
};

} // namespace brenvik::testing
