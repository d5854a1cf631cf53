#pragma once

#include "hwtest/camera_test_session.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;

namespace brenvik {

class BusyButton;
class IconView;
class ScreenLabel;

// Keeps one child at a fixed width-to-height ratio, as large as fits, centred.
class AspectBox : public QWidget {
    Q_OBJECT
public:
    explicit AspectBox(QWidget* parent = nullptr);

    // Takes `content`, replacing the one held; none leaves the place empty.
    void setContent(QWidget* content, double aspectRatio);
    QWidget* content() const { return m_content; }
    double aspectRatio() const { return m_aspect; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* m_content = nullptr;
    double m_aspect = 4.0 / 3.0;
};

// The camera by hand: the live picture, a choice of camera and a test
// snapshot whose brightness tells a working sensor from a closed shutter.
// The verdict is the frame's footer.
class CameraTestPage : public QWidget {
    Q_OBJECT
public:
    // Makes the widget the live picture is drawn into.
    using PreviewFactory = std::function<QWidget*()>;

    // The cameras are listed here, once.
    CameraTestPage(std::unique_ptr<CameraTestSession> session, PreviewFactory preview, QWidget* parent = nullptr);
    // On Qt Multimedia.
    static CameraTestPage* withSystemCamera(QWidget* parent = nullptr);
    // Lets the camera go before the page's widgets, the preview among them, are gone.
    ~CameraTestPage() override;

    CameraTestSession& session() const { return *m_session; }
    // Shown alone when there is an error and no open camera.
    QWidget* errorView() const { return m_errorView; }
    ScreenLabel* errorLabel() const { return m_errorText; }
    QWidget* cameraView() const { return m_cameraView; }
    AspectBox* previewBox() const { return m_previewBox; }
    BusyButton* snapshotButton() const { return m_snapshot; }
    // Shown only with more than one camera.
    QComboBox* cameraChooser() const { return m_chooser; }
    ScreenLabel* brightnessLabel() const { return m_brightness; }

private:
    void refresh();
    void showPreview();

    std::unique_ptr<CameraTestSession> m_session;
    PreviewFactory m_makePreview;
    // The controller the preview shows, to make a new preview only when it changes.
    CameraController* m_previewOf = nullptr;
    QWidget* m_errorView;
    IconView* m_errorIcon;
    ScreenLabel* m_errorText;
    QWidget* m_cameraView;
    AspectBox* m_previewBox;
    BusyButton* m_snapshot;
    QWidget* m_chooserRow;
    ScreenLabel* m_chooserLabel;
    QComboBox* m_chooser;
    ScreenLabel* m_brightness;
};

} // namespace brenvik
