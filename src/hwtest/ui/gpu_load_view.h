#pragma once

#include "hwtest/ui/gpu_load_geometry.h"

#include <QColor>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <memory>

class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;

namespace brenvik {

// Whether this machine can draw the graphics load: the platform composes
// OpenGL widgets and an OpenGL context can be made.
bool canDrawGpuLoad();

// The graphics load: every frame is drawn on the graphics processor, from
// nothing, over the whole view. The back circles are added onto a dark fill
// with their edges blurred, the result is blurred again as the backdrop, and
// the front discs are laid over it with screen blending; the view's corners
// are rounded into the card's colour. Drawing happens in shaders, so the load
// lands on the graphics processor rather than on the processor.
class GpuLoadView : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
public:
    explicit GpuLoadView(QWidget* parent = nullptr);
    ~GpuLoadView() override;

    // The shapes of the next frame, in logical pixels of the view.
    void setFrame(GpuLoadFrame frame);
    // The colour outside the rounded corners.
    void setCornerColor(const QColor& color);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void ensureTargets(QSize pixels);
    void drawShapes(const std::vector<GpuLoadShape>& shapes, bool fade, qreal scale, QSize pixels);
    void blurPass(QOpenGLFramebufferObject& from, QOpenGLFramebufferObject& to, bool horizontal, float sigma, QSize pixels);
    void drawQuad(QOpenGLShaderProgram& program, const float* corners);
    void releaseGl();

    GpuLoadFrame m_frame;
    QColor m_cornerColor;
    std::unique_ptr<QOpenGLShaderProgram> m_shapes;
    std::unique_ptr<QOpenGLShaderProgram> m_blur;
    std::unique_ptr<QOpenGLShaderProgram> m_composite;
    std::unique_ptr<QOpenGLFramebufferObject> m_back;
    std::unique_ptr<QOpenGLFramebufferObject> m_between;
    std::unique_ptr<QOpenGLFramebufferObject> m_backdrop;
    std::unique_ptr<QOpenGLFramebufferObject> m_front;
};

} // namespace brenvik
