#include "overlay_state.h"

#include <algorithm>
#include <cmath>

namespace brenvik::native {

namespace {

// An infinite rate would make every other sample of the graph zero-height or
// undefined for a minute, so it is dropped like a negative or NaN one.
double sampleValue(double rate)
{
    return std::isfinite(rate) && rate > 0 ? rate : 0.0;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void copyTruncated(char16_t* to, std::size_t capacity, const char16_t* from)
{
    std::size_t length = 0;
    if (from != nullptr) {
        while (length + 1 < capacity && from[length] != u'\0') {
            ++length;
        }
        const bool cutInsidePair
            = length > 0 && from[length] != u'\0' && isHighSurrogate(from[length - 1]) && isLowSurrogate(from[length]);
        if (cutInsidePair) {
            --length;
        }
        std::copy(from, from + length, to);
    }
    to[length] = u'\0';
}

void SampleRing::push(double download, double upload)
{
    m_download[static_cast<std::size_t>(m_next)] = sampleValue(download);
    m_upload[static_cast<std::size_t>(m_next)] = sampleValue(upload);
    m_next = (m_next + 1) % kOverlaySampleCapacity;
    if (m_count < kOverlaySampleCapacity) {
        ++m_count;
    }
}

std::vector<double> SampleRing::ordered(const std::array<double, kOverlaySampleCapacity>& ring) const
{
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(m_count));
    const int oldest = (m_next - m_count + kOverlaySampleCapacity) % kOverlaySampleCapacity;
    for (int i = 0; i < m_count; ++i) {
        samples.push_back(ring[static_cast<std::size_t>((oldest + i) % kOverlaySampleCapacity)]);
    }
    return samples;
}

bool isStale(std::uint64_t lastUpdate, std::uint64_t now)
{
    return lastUpdate == 0 || (now > lastUpdate && now - lastUpdate > kStaleAfterMs);
}

bool isAcceptedOpacity(std::int32_t percent)
{
    return percent >= 30 && percent <= 100;
}

void OverlayState::applyShow(std::optional<ScreenPoint> at, std::int32_t opacity, const OverlayColours& newColours)
{
    if (at) {
        storePosition(*at);
    }
    if (isAcceptedOpacity(opacity)) {
        opacityPercent = opacity;
    }
    colours = newColours;
    eventBits = 0;
}

void OverlayState::applyUpdate(const char16_t* download, const char16_t* upload, const char16_t* status, double downloadRate,
    double uploadRate, bool pushSample, std::uint64_t now)
{
    downloadText.assign(download);
    uploadText.assign(upload);
    statusText.assign(status);
    if (pushSample) {
        samples.push(downloadRate, uploadRate);
    }
    lastUpdateTick = now;
}

void OverlayState::applyStrings(const char16_t* open, const char16_t* switchUnit, const char16_t* opacity, const char16_t* hide,
    const char16_t* newTitle, bool newRightToLeft)
{
    if (open != nullptr) {
        openText.assign(open);
    }
    if (switchUnit != nullptr) {
        switchUnitText.assign(switchUnit);
    }
    if (opacity != nullptr) {
        opacityText.assign(opacity);
    }
    if (hide != nullptr) {
        hideText.assign(hide);
    }
    if (newTitle != nullptr) {
        title.assign(newTitle);
    }
    rightToLeft = newRightToLeft;
}

std::uint32_t OverlayState::takeEvents()
{
    const std::uint32_t taken = eventBits;
    eventBits = 0;
    return taken;
}

void OverlayState::storePosition(ScreenPoint at)
{
    position = at;
    positionKnown = true;
}

std::optional<ScreenPoint> OverlayState::knownPosition() const
{
    return positionKnown ? std::optional(position) : std::nullopt;
}

} // namespace brenvik::native
