#include "hwtest/ui/camera_test_page.h"

#include "base/app_localizations.h"
#include "base/app_theme.h"
#include "hwtest/ui/interactive_test_frame.h"
#include "hwtest/ui/system_camera.h"
#include "ui_kit/ui/busy_button.h"
#include "ui_kit/ui/icons.h"
#include "ui_kit/ui/screen_text.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

QString cameraColored(const QColor& color)
{
    return QStringLiteral("color: %1;").arg(color.name());
}

} // namespace

AspectBox::AspectBox(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void AspectBox::setContent(QWidget* content, double aspectRatio)
{
    if (m_content != nullptr) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (aspectRatio > 0 && std::isfinite(aspectRatio)) {
        m_aspect = aspectRatio;
    }
    if (m_content != nullptr) {
        m_content->setParent(this);
        place();
        m_content->show();
    }
}

void AspectBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void AspectBox::place()
{
    if (m_content == nullptr) {
        return;
    }
    const int width = std::min(this->width(), static_cast<int>(std::lround(height() * m_aspect)));
    const int height = std::min(this->height(), static_cast<int>(std::lround(width / m_aspect)));
    m_content->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

CameraTestPage* CameraTestPage::withSystemCamera(QWidget* parent)
{
    return new CameraTestPage(std::make_unique<CameraTestSession>(makeSystemCameraFacility(QDir::tempPath())),
                              [] { return new QVideoWidget; }, parent);
}

CameraTestPage::CameraTestPage(std::unique_ptr<CameraTestSession> session, PreviewFactory preview, QWidget* parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_makePreview(std::move(preview))
{
    setAttribute(Qt::WA_StyledBackground);
    setSurface(this, Surface::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, kTestBodyTopInset, 24, 16);
    column->setSpacing(0);

    m_errorView = new QWidget(this);
    auto* errorColumn = new QVBoxLayout(m_errorView);
    errorColumn->setSpacing(16);
    errorColumn->addStretch();
    m_errorIcon = new IconView(Icon::warning, 72, m_errorView);
    m_errorIcon->setColor(health::warning);
    errorColumn->addWidget(m_errorIcon, 0, Qt::AlignHCenter);
    m_errorText = makeLabel(QString(), TextStyle::title, m_errorView);
    m_errorText->setAlignment(Qt::AlignCenter);
    // The whole width, so that a long failure wraps rather than being cut.
    errorColumn->addWidget(m_errorText);
    errorColumn->addStretch();
    column->addWidget(m_errorView, 1);

    m_cameraView = new QWidget(this);
    auto* cameraColumn = new QVBoxLayout(m_cameraView);
    cameraColumn->setContentsMargins(0, 0, 0, 0);
    cameraColumn->setSpacing(12);
    m_previewBox = new AspectBox(m_cameraView);
    cameraColumn->addWidget(m_previewBox, 1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(16);
    m_snapshot = new BusyButton(QString(), Icon::photoCamera, [this] {
        [[maybe_unused]] QCoro::Task<void> snapshot = m_session->takeTestSnapshot();
    }, m_cameraView);
    controls->addWidget(m_snapshot);
    m_chooserRow = new QWidget(m_cameraView);
    auto* chooserLine = new QHBoxLayout(m_chooserRow);
    chooserLine->setContentsMargins(0, 0, 0, 0);
    chooserLine->setSpacing(8);
    m_chooserLabel = makeLabel(QString(), TextStyle::body, m_chooserRow);
    m_chooserLabel->setWordWrap(false);
    chooserLine->addWidget(m_chooserLabel);
    m_chooser = new QComboBox(m_chooserRow);
    m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_chooser, &QComboBox::activated, this, [this](int index) {
        const auto& cameras = m_session->cameras();
        if (index < 0 || static_cast<std::size_t>(index) >= cameras.size() || m_session->currentCamera() == cameras[index]) {
            return;
        }
        [[maybe_unused]] QCoro::Task<void> opening = m_session->selectCamera(cameras[index]);
    });
    chooserLine->addWidget(m_chooser);
    controls->addWidget(m_chooserRow);
    controls->addStretch();
    cameraColumn->addLayout(controls);
    m_brightness = makeLabel(QString(), TextStyle::strong, m_cameraView);
    cameraColumn->addWidget(m_brightness);
    column->addWidget(m_cameraView, 1);

    connect(m_session.get(), &CameraTestSession::changed, this, &CameraTestPage::refresh);
    onLanguageChange(this, [this] { refresh(); });
    [[maybe_unused]] QCoro::Task<void> loading = m_session->loadCameras();
}

CameraTestPage::~CameraTestPage()
{
    disconnect(m_session.get(), nullptr, this, nullptr);
    m_session.reset();
}

void CameraTestPage::refresh()
{
    const AppLocalizations& l = localizationOf(this);
    const CameraTestSession& s = *m_session;
    const bool onlyError = s.error().has_value() && s.controller() == nullptr;
    m_errorView->setVisible(onlyError);
    m_cameraView->setVisible(!onlyError);
    if (onlyError) {
        m_errorText->setText(cameraErrorText(*s.error(), l));
    }
    showPreview();

    m_snapshot->setText(l.cameraTestSnapshot());
    m_snapshot->setBusy(s.busy());
    m_snapshot->setEnabled(!s.busy());

    const auto& cameras = s.cameras();
    m_chooserRow->setVisible(cameras.size() > 1);
    m_chooserLabel->setText(l.cameraChoose());
    m_chooser->clear();
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        m_chooser->addItem(l.cameraItemLead() + QString::number(i + 1) + QStringLiteral(": ") + cameras[i].name);
        if (s.currentCamera() == cameras[i]) {
            m_chooser->setCurrentIndex(static_cast<int>(i));
        }
    }

    m_brightness->setVisible(s.luma().has_value());
    if (const std::optional<double>& luma = s.luma()) {
        const bool normal = *luma >= kBlackPictureLuma;
        m_brightness->setText(normal ? l.cameraAverageBrightness() + QString::number(*luma, 'f', 1) + l.cameraImageNormal()
                                     : l.cameraImageBlack());
        m_brightness->setStyleSheet(cameraColored(normal ? health::good : health::critical));
    }
}

void CameraTestPage::showPreview()
{
    CameraController* controller = m_session->controller();
    if (controller == nullptr || !controller->isInitialized()) {
        if (m_previewOf != nullptr || m_previewBox->content() != nullptr) {
            m_previewOf = nullptr;
            m_previewBox->setContent(nullptr, 0);
        }
        return;
    }
    if (controller == m_previewOf) {
        return;
    }
    m_previewOf = controller;
    QWidget* preview = m_makePreview ? m_makePreview() : new QWidget;
    m_previewBox->setContent(preview, controller->aspectRatio());
    controller->setPreview(preview);
}

} // namespace brenvik
