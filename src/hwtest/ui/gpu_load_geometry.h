#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>

#include <vector>

namespace brenvik {

// One filled circle of the graphics load, drawn with additive blending.
struct GpuLoadShape {
    QPointF centre;
    double radius = 0;
    // Hue, saturation, value and opacity.
    QColor color;
    // The back circles' edges are blurred (sigma 60); every fourth is blurred
    // once more as an image (sigma 12).
    bool imageBlur = false;

    bool operator==(const GpuLoadShape&) const = default;
};

// What one frame of the load view paints: the back layer's circles (added
// onto the dark fill, then blurred behind the front layer) and the front
// layer's discs with their radial fade (laid over with screen blending).
struct GpuLoadFrame {
    std::vector<GpuLoadShape> back;
    std::vector<GpuLoadShape> front;
};

inline constexpr int kGpuLoadBackCircles = 48;
inline constexpr int kGpuLoadFrontDiscs = 32;
inline constexpr double kGpuLoadMaskBlurSigma = 60;
inline constexpr double kGpuLoadImageBlurSigma = 12;
inline constexpr double kGpuLoadBackdropBlurSigma = 8;
inline const QColor kGpuLoadBackground { 15, 23, 42 };

// The back circles of an area of `size` at `t` (0 to 1 over 4 s).
std::vector<GpuLoadShape> gpuLoadBackCircles(QSizeF size, double t);
// The front discs at `t` (0 to 1 over 6 s).
std::vector<GpuLoadShape> gpuLoadFrontDiscs(QSizeF size, double t);
GpuLoadFrame gpuLoadFrame(QSizeF size, double backT, double frontT);

} // namespace brenvik
