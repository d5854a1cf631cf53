#pragma once

#include "brenvik_native.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brenvik::native {

// Copies `from` into `to`, which has room for `capacity` units including the
// terminating NUL, cut to fit; null copies the empty text. A cut never
// separates the two halves of a surrogate pair, which would leave a character
// no font can draw.
void copyTruncated(char16_t* to, std::size_t capacity, const char16_t* from);

// A text of at most Capacity - 1 UTF-16 units, kept inside the state so that
// callers may free what they passed as soon as the call returns.
template <std::size_t Capacity> class FixedText {
public:
    FixedText() = default;
    explicit FixedText(const char16_t* text) { assign(text); }

    void assign(const char16_t* text) { copyTruncated(m_units.data(), Capacity, text); }

    const char16_t* c_str() const { return m_units.data(); }
    std::u16string str() const { return std::u16string(m_units.data()); }
    bool empty() const { return m_units[0] == u'\0'; }

private:
    std::array<char16_t, Capacity> m_units {};
};

inline constexpr int kOverlaySampleCapacity = 60;

// The last 60 pushed rates of both series; older ones are overwritten.
class SampleRing {
public:
    // A rate that is negative or not a finite number is kept as 0.
    void push(double download, double upload);

    int count() const { return m_count; }
    int next() const { return m_next; }

    // The samples held, oldest first.
    std::vector<double> downloads() const { return ordered(m_download); }
    std::vector<double> uploads() const { return ordered(m_upload); }

private:
    std::vector<double> ordered(const std::array<double, kOverlaySampleCapacity>& ring) const;

    std::array<double, kOverlaySampleCapacity> m_download {};
    std::array<double, kOverlaySampleCapacity> m_upload {};
    int m_count = 0;
    int m_next = 0;
};

// Bits the overlay thread sets and the caller takes with NetOverlayTakeEvents.
enum OverlayEvent : std::uint32_t {
    hideChosen = NET_OVERLAY_HIDE_CHOSEN,
    unitSwitchChosen = NET_OVERLAY_UNIT_SWITCH_CHOSEN,
    moved = NET_OVERLAY_MOVED,
    opacityChosen = NET_OVERLAY_OPACITY_CHOSEN,
};

// ARGB colours, alpha in the top byte.
struct OverlayColours {
    std::uint32_t download = 0xFF0EA5E9u;
    std::uint32_t upload = 0xFF8B5CF6u;
    std::uint32_t background = 0xFF0F172Au;
    std::uint32_t text = 0xFFF1F5F9u;
    std::uint32_t dimText = 0xFF94A3B8u;

    bool operator==(const OverlayColours&) const = default;
};

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

// A rate is shown as stale once no update has come for longer than this.
inline constexpr std::uint64_t kStaleAfterMs = 3500;

// Whether a frame drawn at `now` shows the rates of an update made at
// `lastUpdate` (0: never), both in milliseconds of the same clock.
bool isStale(std::uint64_t lastUpdate, std::uint64_t now);

// Opacity percentages a caller may set; anything else keeps the current one.
bool isAcceptedOpacity(std::int32_t percent);

// Everything the callers and the overlay thread share. It outlives every
// window: a later show starts from what the last one left. Not locked itself:
// its owner holds the lock around every use.
struct OverlayState {
    FixedText<32> downloadText;
    FixedText<32> uploadText;
    FixedText<64> statusText;
    SampleRing samples;
    std::uint64_t lastUpdateTick = 0;
    OverlayColours colours;
    std::int32_t opacityPercent = 92;
    FixedText<64> openText { u"فتح Brenvik" };
    FixedText<64> switchUnitText { u"تبديل الوحدة (Mbps ⇄ MB/s)" };
    FixedText<64> opacityText { u"شفافية الخلفية" };
    FixedText<64> hideText { u"إخفاء العدّاد" };
    FixedText<96> title { u"Brenvik — سرعة الشبكة" };
    bool rightToLeft = true;
    std::uint32_t eventBits = 0;
    bool positionKnown = false;
    ScreenPoint position;
    bool suppressed = false;
    // The program's main window (a window handle), 0 while none was named.
    std::uintptr_t mainWindow = 0;

    // What NetOverlayShow records before it looks for a window.
    void applyShow(std::optional<ScreenPoint> at, std::int32_t opacity, const OverlayColours& newColours);

    // What NetOverlayUpdate records; `now` becomes the last update time.
    void applyUpdate(const char16_t* download, const char16_t* upload, const char16_t* status, double downloadRate,
        double uploadRate, bool pushSample, std::uint64_t now);

    // Null texts leave their field as it is; the direction is always taken.
    void applyStrings(const char16_t* open, const char16_t* switchUnit, const char16_t* opacity, const char16_t* hide,
        const char16_t* newTitle, bool newRightToLeft);

    // The pending bits, which are cleared.
    std::uint32_t takeEvents();

    void storePosition(ScreenPoint at);
    std::optional<ScreenPoint> knownPosition() const;
};

} // namespace brenvik::native
