#include "hwtest/ui/gpu_load_view.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

#include <cmath>

namespace brenvik {

namespace {

constexpr qreal kCornerRadius = 16;

// Every pass draws one rectangle, given in normalised device coordinates.
const char* const kVertexShader = R"(
attribute vec2 corner;
uniform vec4 rect;
varying vec2 uv;
void main()
{
    vec2 position = rect.xy + corner * rect.zw;
    uv = position * 0.5 + 0.5;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// A circle in premultiplied colour. Blurred: its edge convolved with a
// Gaussian of `sigma`, the normal distribution's integral up to the edge in
// its logistic form. Faded: opacity falling from the centre to nothing at the rim.
const char* const kShapeShader = R"(
uniform vec2 centre;
uniform float radius;
uniform float sigma;
uniform float fade;
uniform vec4 color;
void main()
{
    float d = distance(gl_FragCoord.xy, centre);
    float coverage = fade > 0.5 ? max(1.0 - d / radius, 0.0) : 1.0 / (1.0 + exp(-1.702 * (radius - d) / sigma));
    gl_FragColor = color * coverage;
}
)";

// One direction of a Gaussian blur.
const char* const kBlurShader = R"(
uniform sampler2D source;
uniform vec2 texel;
uniform float sigma;
varying vec2 uv;
void main()
{
    float reach = ceil(3.0 * sigma);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -96; i <= 96; ++i) {
        float x = float(i);
        if (abs(x) > reach) {
            continue;
        }
        float weight = exp(-x * x / (2.0 * sigma * sigma));
        sum += texture2D(source, uv + texel * x) * weight;
        total += weight;
    }
    gl_FragColor = sum / total;
}
)";

// The front layer screened over the blurred backdrop, inside rounded corners.
const char* const kCompositeShader = R"(
uniform sampler2D backdrop;
uniform sampler2D front;
uniform vec2 size;
uniform float cornerRadius;
uniform vec4 corner;
varying vec2 uv;
void main()
{
    vec3 below = texture2D(backdrop, uv).rgb;
    vec3 above = texture2D(front, uv).rgb;
    vec3 screened = below + above - below * above;
    vec2 halfSize = size * 0.5;
    vec2 q = abs(gl_FragCoord.xy - halfSize) - (halfSize - vec2(cornerRadius));
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - cornerRadius;
    gl_FragColor = vec4(mix(corner.rgb, screened, clamp(0.5 - outside, 0.0, 1.0)), 1.0);
}
)";

const float kFullView[4] = { -1.f, -1.f, 2.f, 2.f };

std::unique_ptr<QOpenGLShaderProgram> program(const char* fragment)
{
    auto made = std::make_unique<QOpenGLShaderProgram>();
    made->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    made->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment);
    made->bindAttributeLocation("corner", 0);
    made->link();
    return made;
}

} // namespace

bool canDrawGpuLoad()
{
    // These platforms draw into memory only and cannot compose an OpenGL widget.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return false;
    }
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    return context.create() && context.makeCurrent(&surface);
}

GpuLoadView::GpuLoadView(QWidget* parent)
    : QOpenGLWidget(parent)
    , m_cornerColor(Qt::transparent)
{
}

GpuLoadView::~GpuLoadView()
{
    releaseGl();
}

void GpuLoadView::releaseGl()
{
    if (context() == nullptr) {
        return;
    }
    makeCurrent();
    m_shapes.reset();
    m_blur.reset();
    m_composite.reset();
    m_back.reset();
    m_between.reset();
    m_backdrop.reset();
    m_front.reset();
    doneCurrent();
}

void GpuLoadView::setFrame(GpuLoadFrame frame)
{
    m_frame = std::move(frame);
    update();
}

void GpuLoadView::setCornerColor(const QColor& color)
{
    m_cornerColor = color;
    update();
}

void GpuLoadView::initializeGL()
{
    initializeOpenGLFunctions();
    m_shapes = program(kShapeShader);
    m_blur = program(kBlurShader);
    m_composite = program(kCompositeShader);
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GpuLoadView::releaseGl);
}

void GpuLoadView::ensureTargets(QSize pixels)
{
    if (m_back && m_back->size() == pixels) {
        return;
    }
    m_back = std::make_unique<QOpenGLFramebufferObject>(pixels);
    m_between = std::make_unique<QOpenGLFramebufferObject>(pixels);
    m_backdrop = std::make_unique<QOpenGLFramebufferObject>(pixels);
    m_front = std::make_unique<QOpenGLFramebufferObject>(pixels);
}

void GpuLoadView::drawQuad(QOpenGLShaderProgram& shader, const float* rect)
{
    static const float corners[] = { 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f };
    shader.setUniformValue("rect", rect[0], rect[1], rect[2], rect[3]);
    shader.enableAttributeArray(0);
    shader.setAttributeArray(0, GL_FLOAT, corners, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    shader.disableAttributeArray(0);
}

void GpuLoadView::drawShapes(const std::vector<GpuLoadShape>& shapes, bool fade, qreal scale, QSize pixels)
{
    m_shapes->bind();
    m_shapes->setUniformValue("fade", fade ? 1.f : 0.f);
    for (const GpuLoadShape& shape : shapes) {
        const double sigma = shape.imageBlur ? std::hypot(kGpuLoadMaskBlurSigma, kGpuLoadImageBlurSigma) : kGpuLoadMaskBlurSigma;
        const float radius = static_cast<float>(shape.radius * scale);
        const float reach = fade ? radius : static_cast<float>((shape.radius + 3 * sigma) * scale);
        // Window coordinates count rows from the bottom.
        const float x = static_cast<float>(shape.centre.x() * scale);
        const float y = static_cast<float>(pixels.height() - shape.centre.y() * scale);
        const float rect[4] = { (x - reach) / pixels.width() * 2 - 1, (y - reach) / pixels.height() * 2 - 1,
            4 * reach / pixels.width(), 4 * reach / pixels.height() };
        const float alpha = static_cast<float>(shape.color.alphaF());
        m_shapes->setUniformValue("centre", x, y);
        m_shapes->setUniformValue("radius", radius);
        m_shapes->setUniformValue("sigma", static_cast<float>(sigma * scale));
        m_shapes->setUniformValue("color", static_cast<float>(shape.color.redF()) * alpha,
            static_cast<float>(shape.color.greenF()) * alpha, static_cast<float>(shape.color.blueF()) * alpha, alpha);
        drawQuad(*m_shapes, rect);
    }
}

void GpuLoadView::blurPass(QOpenGLFramebufferObject& from, QOpenGLFramebufferObject& to, bool horizontal, float sigma, QSize pixels)
{
    to.bind();
    m_blur->bind();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, from.texture());
    m_blur->setUniformValue("source", 0);
    m_blur->setUniformValue("sigma", sigma);
    m_blur->setUniformValue("texel", horizontal ? 1.f / pixels.width() : 0.f, horizontal ? 0.f : 1.f / pixels.height());
    drawQuad(*m_blur, kFullView);
}

void GpuLoadView::paintGL()
{
    const qreal scale = devicePixelRatioF();
    const QSize pixels(qRound(width() * scale), qRound(height() * scale));
    if (pixels.isEmpty()) {
        return;
    }
    ensureTargets(pixels);
    glViewport(0, 0, pixels.width(), pixels.height());
    glDisable(GL_DEPTH_TEST);

    // The back layer: the dark fill, then the circles added onto it.
    m_back->bind();
    glDisable(GL_BLEND);
    glClearColor(kGpuLoadBackground.redF(), kGpuLoadBackground.greenF(), kGpuLoadBackground.blueF(), 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    drawShapes(m_frame.back, false, scale, pixels);

    // The backdrop blur of everything beneath the front layer.
    glDisable(GL_BLEND);
    const auto sigma = static_cast<float>(kGpuLoadBackdropBlurSigma * scale);
    blurPass(*m_back, *m_between, true, sigma, pixels);
    blurPass(*m_between, *m_backdrop, false, sigma, pixels);

    // The front layer on its own, its discs added together.
    m_front->bind();
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    drawShapes(m_frame.front, true, scale, pixels);
    glDisable(GL_BLEND);

    // Both layers into the view.
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    m_composite->bind();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_backdrop->texture());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_front->texture());
    glActiveTexture(GL_TEXTURE0);
    m_composite->setUniformValue("backdrop", 0);
    m_composite->setUniformValue("front", 1);
    m_composite->setUniformValue("size", static_cast<float>(pixels.width()), static_cast<float>(pixels.height()));
    m_composite->setUniformValue("cornerRadius", static_cast<float>(kCornerRadius * scale));
    m_composite->setUniformValue("corner", m_cornerColor);
    drawQuad(*m_composite, kFullView);
}

} // namespace brenvik
