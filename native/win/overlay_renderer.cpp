#include "overlay_renderer.h"

#include "overlay_picture.h"
#include "overlay_placement.h"
#include "overlay_shared.h"

#include <vector>

namespace brenvik::native {

namespace {

using Microsoft::WRL::ComPtr;

constexpr HRESULT kRecreateTarget = static_cast<HRESULT>(0x8899000Cu);

const WCHAR* wide(const std::u16string& text)
{
    return reinterpret_cast<const WCHAR*>(text.c_str());
}

UINT32 lengthOf(const std::u16string& text)
{
    return static_cast<UINT32>(text.size());
}

D2D1_POINT_2F toD2d(PointF point)
{
    return D2D1::Point2F(point.x, point.y);
}

D2D1_ROUNDED_RECT roundedRect(const RectF& rect, float radius)
{
    return D2D1::RoundedRect(D2D1::RectF(rect.left, rect.top, rect.right, rect.bottom), radius, radius);
}

// The picture drawn onto the DC render target; brushes are released with it.
class Direct2DCanvas final : public OverlayCanvas {
public:
    explicit Direct2DCanvas(OverlayRenderer& renderer)
        : m_renderer(renderer)
        , m_target(renderer.renderTarget.Get())
    {
    }

    std::optional<Brush> solidBrush(const ColourF& colour) override
    {
        ComPtr<ID2D1SolidColorBrush> brush;
        if (FAILED(m_target->CreateSolidColorBrush(D2D1::ColorF(colour.r, colour.g, colour.b, colour.a), &brush))) {
            return std::nullopt;
        }
        m_brushes.push_back(brush);
        return m_brushes.size() - 1;
    }

    void setOpacity(Brush brush, float opacity) override { m_brushes[brush]->SetOpacity(opacity); }

    void fillRoundedRect(const RectF& rect, float radius, Brush brush) override
    {
        m_target->FillRoundedRectangle(roundedRect(rect, radius), m_brushes[brush].Get());
    }

    void strokeRoundedRect(const RectF& rect, float radius, Brush brush, float width) override
    {
        m_target->DrawRoundedRectangle(roundedRect(rect, radius), m_brushes[brush].Get(), width);
    }

    void fillCircle(PointF centre, float radius, Brush brush) override
    {
        m_target->FillEllipse(D2D1::Ellipse(toD2d(centre), radius, radius), m_brushes[brush].Get());
    }

    void drawLine(PointF from, PointF to, Brush brush, float width, bool rounded) override
    {
        m_target->DrawLine(
            toD2d(from), toD2d(to), m_brushes[brush].Get(), width, rounded ? m_renderer.roundStroke.Get() : nullptr);
    }

    void fillPolygon(const std::vector<PointF>& points, Brush brush) override
    {
        if (const ComPtr<ID2D1PathGeometry> path = pathThrough(points, true)) {
            m_target->FillGeometry(path.Get(), m_brushes[brush].Get());
        }
    }

    void strokePolyline(const std::vector<PointF>& points, Brush brush, float width) override
    {
        if (const ComPtr<ID2D1PathGeometry> path = pathThrough(points, false)) {
            m_target->DrawGeometry(path.Get(), m_brushes[brush].Get(), width, m_renderer.roundStroke.Get());
        }
    }

    void drawStatusText(const std::u16string& text, const RectF& rect, Brush brush) override
    {
        m_target->DrawText(wide(text), lengthOf(text), m_renderer.statusFormat.Get(),
            D2D1::RectF(rect.left, rect.top, rect.right, rect.bottom), m_brushes[brush].Get(), D2D1_DRAW_TEXT_OPTIONS_NONE,
            DWRITE_MEASURING_MODE_NATURAL);
    }

    void drawRateText(
        const RateText& text, PointF origin, float maxWidth, float maxHeight, Brush textBrush, Brush unitBrush) override
    {
        ComPtr<IDWriteTextLayout> layout;
        if (FAILED(m_renderer.writeFactory->CreateTextLayout(
                wide(text.text), lengthOf(text.text), m_renderer.rateFormat.Get(), maxWidth, maxHeight, &layout))) {
            return;
        }
        const DWRITE_TEXT_RANGE whole { 0, lengthOf(text.text) };
        ComPtr<IDWriteTypography> typography;
        // Tabular figures keep the number from jittering sideways as its digits change every second.
        if (SUCCEEDED(m_renderer.writeFactory->CreateTypography(&typography))
            && SUCCEEDED(typography->AddFontFeature(DWRITE_FONT_FEATURE { DWRITE_FONT_FEATURE_TAG_TABULAR_FIGURES, 1 }))) {
            layout->SetTypography(typography.Get(), whole);
        }
        if (text.unitStart && *text.unitStart < text.text.size()) {
            const auto start = static_cast<UINT32>(*text.unitStart);
            const DWRITE_TEXT_RANGE unit { start, whole.length - start };
            layout->SetFontSize(10.5f, unit);
            layout->SetFontWeight(DWRITE_FONT_WEIGHT_NORMAL, unit);
            layout->SetDrawingEffect(m_brushes[unitBrush].Get(), unit);
        }
        m_target->DrawTextLayout(toD2d(origin), layout.Get(), m_brushes[textBrush].Get(), D2D1_DRAW_TEXT_OPTIONS_CLIP);
    }

private:
    ComPtr<ID2D1PathGeometry> pathThrough(const std::vector<PointF>& points, bool closed) const
    {
        ComPtr<ID2D1PathGeometry> path;
        ComPtr<ID2D1GeometrySink> sink;
        if (points.empty() || FAILED(m_renderer.d2dFactory->CreatePathGeometry(&path)) || FAILED(path->Open(&sink))) {
            return nullptr;
        }
        sink->BeginFigure(toD2d(points.front()), closed ? D2D1_FIGURE_BEGIN_FILLED : D2D1_FIGURE_BEGIN_HOLLOW);
        for (std::size_t i = 1; i < points.size(); ++i) {
            sink->AddLine(toD2d(points[i]));
        }
        sink->EndFigure(closed ? D2D1_FIGURE_END_CLOSED : D2D1_FIGURE_END_OPEN);
        if (FAILED(sink->Close())) {
            return nullptr;
        }
        return path;
    }

    OverlayRenderer& m_renderer;
    ID2D1DCRenderTarget* m_target;
    std::vector<ComPtr<ID2D1SolidColorBrush>> m_brushes;
};

HRESULT createTextFormat(IDWriteFactory& factory, float size, const WCHAR* locale, IDWriteTextFormat** format)
{
    return factory.CreateTextFormat(L"Segoe UI", nullptr, DWRITE_FONT_WEIGHT_SEMI_BOLD, DWRITE_FONT_STYLE_NORMAL,
        DWRITE_FONT_STRETCH_NORMAL, size, locale, format);
}

bool ensureRateFormat(OverlayRenderer& renderer)
{
    if (renderer.rateFormat) {
        return true;
    }
    ComPtr<IDWriteTextFormat> format;
    if (FAILED(createTextFormat(*renderer.writeFactory.Get(), 14.5f, L"en-us", &format))) {
        return false;
    }
    format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_TRAILING);
    format->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
    format->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
    renderer.rateFormat = format;
    return true;
}

bool ensureStatusFormat(OverlayRenderer& renderer)
{
    if (renderer.statusFormat) {
        return true;
    }
    ComPtr<IDWriteTextFormat> format;
    if (FAILED(createTextFormat(*renderer.writeFactory.Get(), 13.0f, L"ar", &format))) {
        return false;
    }
    format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
    format->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
    format->SetReadingDirection(DWRITE_READING_DIRECTION_RIGHT_TO_LEFT);
    format->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
    renderer.statusFormat = format;
    return true;
}

// A top-down 32-bit DIB of the window's size selected into the memory DC.
bool ensureBitmap(OverlayRenderer& renderer, int width, int height)
{
    if (renderer.bitmap != nullptr && renderer.pixelWidth == width && renderer.pixelHeight == height) {
        return true;
    }
    if (renderer.memoryDc == nullptr) {
        renderer.memoryDc = CreateCompatibleDC(nullptr);
        if (renderer.memoryDc == nullptr) {
            return false;
        }
    }
    if (renderer.bitmap != nullptr) {
        SelectObject(renderer.memoryDc, renderer.replacedBitmap);
        DeleteObject(renderer.bitmap);
        renderer.bitmap = nullptr;
        renderer.replacedBitmap = nullptr;
    }
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(renderer.memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return false;
    }
    HGDIOBJ replaced = SelectObject(renderer.memoryDc, bitmap);
    if (replaced == nullptr || replaced == HGDI_ERROR) {
        DeleteObject(bitmap);
        return false;
    }
    renderer.bitmap = bitmap;
    renderer.replacedBitmap = replaced;
    renderer.pixelWidth = width;
    renderer.pixelHeight = height;
    return true;
}

bool ensureRenderTarget(OverlayRenderer& renderer)
{
    if (renderer.renderTarget) {
        return true;
    }
    const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(D2D1_RENDER_TARGET_TYPE_DEFAULT,
        D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 0, 0, D2D1_RENDER_TARGET_USAGE_NONE,
        D2D1_FEATURE_LEVEL_DEFAULT);
    if (FAILED(renderer.d2dFactory->CreateDCRenderTarget(&properties, &renderer.renderTarget))) {
        return false;
    }
    // ClearType would need an opaque background; the panel's edges and the translucent fill are not.
    renderer.renderTarget->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    return true;
}

} // namespace

bool ensureRenderResources(OverlayRenderer& renderer)
{
    if (!renderer.d2dFactory
        && FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
            reinterpret_cast<void**>(renderer.d2dFactory.GetAddressOf())))) {
        return false;
    }
    if (!renderer.writeFactory
        && FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
            reinterpret_cast<IUnknown**>(renderer.writeFactory.GetAddressOf())))) {
        return false;
    }
    if (!ensureRateFormat(renderer) || !ensureStatusFormat(renderer)) {
        return false;
    }
    if (!renderer.roundStroke) {
        const D2D1_STROKE_STYLE_PROPERTIES round = D2D1::StrokeStyleProperties(D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND,
            D2D1_CAP_STYLE_ROUND, D2D1_LINE_JOIN_ROUND, 10.0f, D2D1_DASH_STYLE_SOLID, 0.0f);
        if (FAILED(renderer.d2dFactory->CreateStrokeStyle(&round, nullptr, 0, &renderer.roundStroke))) {
            return false;
        }
    }
    return true;
}

void renderOverlay(OverlayRenderer& renderer, HWND window) noexcept
{
    try {
        if (!ensureRenderResources(renderer)) {
            return;
        }
        const UINT dpi = GetDpiForWindow(window);
        const PixelSize size = overlayPixelSize(dpi);
        if (!ensureBitmap(renderer, size.width, size.height) || !ensureRenderTarget(renderer)) {
            return;
        }
        const RECT bounds { 0, 0, size.width, size.height };
        if (FAILED(renderer.renderTarget->BindDC(renderer.memoryDc, &bounds))) {
            return;
        }
        renderer.renderTarget->SetDpi(static_cast<float>(dpi), static_cast<float>(dpi));

        const OverlayFrame frame = withOverlayState([](OverlayState& state) { return takeFrame(state, GetTickCount64()); });

        HRESULT drawn = S_OK;
        {
            Direct2DCanvas canvas(renderer);
            renderer.renderTarget->BeginDraw();
            renderer.renderTarget->Clear(D2D1::ColorF(0, 0, 0, 0));
            try {
                drawOverlay(canvas, frame);
            } catch (...) {
                // Out of memory part-way: what is drawn so far is still a valid frame.
            }
            drawn = renderer.renderTarget->EndDraw();
        }
        if (drawn == kRecreateTarget) {
            renderer.renderTarget.Reset();
            return;
        }
        SIZE windowSize { size.width, size.height };
        POINT source { 0, 0 };
        BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
        UpdateLayeredWindow(window, nullptr, nullptr, &windowSize, renderer.memoryDc, &source, 0, &blend, ULW_ALPHA);
    } catch (...) {
        // Copying the frame ran out of memory; the next tick tries again.
    }
}

void releaseRenderResources(OverlayRenderer& renderer)
{
    renderer.renderTarget.Reset();
    renderer.rateFormat.Reset();
    renderer.statusFormat.Reset();
    renderer.roundStroke.Reset();
    renderer.writeFactory.Reset();
    renderer.d2dFactory.Reset();
    if (renderer.memoryDc != nullptr) {
        if (renderer.bitmap != nullptr) {
            SelectObject(renderer.memoryDc, renderer.replacedBitmap);
        }
        DeleteDC(renderer.memoryDc);
        renderer.memoryDc = nullptr;
    }
    if (renderer.bitmap != nullptr) {
        DeleteObject(renderer.bitmap);
        renderer.bitmap = nullptr;
    }
    renderer.replacedBitmap = nullptr;
    renderer.pixelWidth = 0;
    renderer.pixelHeight = 0;
}

} // namespace brenvik::native
