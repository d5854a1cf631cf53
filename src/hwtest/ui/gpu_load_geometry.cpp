#include "hwtest/ui/gpu_load_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brenvik {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

double shorterSide(QSizeF size)
{
    return std::min(std::abs(size.width()), std::abs(size.height()));
}

QColor hsv(double hueDegrees, double saturation, double value, double opacity)
{
    return QColor::fromHsvF(static_cast<float>(std::fmod(hueDegrees, 360.0) / 360.0), static_cast<float>(saturation),
        static_cast<float>(value), static_cast<float>(opacity));
}

} // namespace

std::vector<GpuLoadShape> gpuLoadBackCircles(QSizeF size, double t)
{
    const double w = size.width();
    const double h = size.height();
    const double m = shorterSide(size);
    std::vector<GpuLoadShape> circles;
    circles.reserve(kGpuLoadBackCircles);
    for (int i = 0; i < kGpuLoadBackCircles; ++i) {
        const double a = i * kTau / kGpuLoadBackCircles + kTau * t;
        circles.push_back(GpuLoadShape {
            QPointF(w * (0.5 + 0.45 * std::cos(a + i)), h * (0.5 + 0.45 * std::sin(1.3 * a + i))),
            m * (0.15 + 0.08 * std::sin(2 * a)),
            hsv(i * 360.0 / kGpuLoadBackCircles + 360.0 * t, 0.85, 1.0, 0.6),
            i % 4 == 0,
        });
    }
    return circles;
}

std::vector<GpuLoadShape> gpuLoadFrontDiscs(QSizeF size, double t)
{
    const double w = size.width();
    const double h = size.height();
    const double m = shorterSide(size);
    std::vector<GpuLoadShape> discs;
    discs.reserve(kGpuLoadFrontDiscs);
    for (int i = 0; i < kGpuLoadFrontDiscs; ++i) {
        const double a = i * kTau / kGpuLoadFrontDiscs + kTau * t;
        discs.push_back(GpuLoadShape {
            QPointF(w * (0.5 + 0.3 * std::sin(0.7 * a + 1.5 * i)), h * (0.5 + 0.35 * std::cos(1.1 * a + i))),
            m * (0.2 + 0.1 * std::cos(3 * a)),
            // The opacity at the centre; the fill fades to nothing at the rim.
            hsv(i * 360.0 / kGpuLoadFrontDiscs + 180.0 * t + 90.0, 0.7, 1.0, 0.4),
            false,
        });
    }
    return discs;
}

GpuLoadFrame gpuLoadFrame(QSizeF size, double backT, double frontT)
{
    return GpuLoadFrame { gpuLoadBackCircles(size, backT), gpuLoadFrontDiscs(size, frontT) };
}

} // namespace brenvik
