#include "hwtest/ui/hwtest_pages.h"

#include "hwtest/ui/audio_test_page.h"
#include "hwtest/ui/camera_test_page.h"
#include "hwtest/ui/cpu_stress_page.h"
#include "hwtest/ui/display_test_page.h"
#include "hwtest/ui/gpu_stress_page.h"
#include "hwtest/ui/interactive_test_frame.h"
#include "hwtest/ui/keyboard_test_page.h"
#include "hwtest/ui/ports_test_view.h"
#include "hwtest/ui/ram_test_page.h"
#include "hwtest/ui/tests_hub_page.h"
#include "hwtest/ui/touchpad_test_page.h"


namespace brenvik {

namespace {

QWidget* testBody(InteractiveTestId id, AppContainer& container)
{
    switch (id) {
    case InteractiveTestId::display:
        return new DisplayTestPage(container);
    case InteractiveTestId::keyboard:
        return new KeyboardTestPage;
    case InteractiveTestId::touchpad:
        return new TouchpadTestPage;
    case InteractiveTestId::audio:
        return AudioTestPage::withSystemAudio();
    case InteractiveTestId::ports:
        return new PortsTestView(container);
    case InteractiveTestId::camera:
        return CameraTestPage::withSystemCamera();
    case InteractiveTestId::network:
        break;
    }
    return nullptr;
}

} // namespace

void registerHwtestPages(PageRegistry& registry)
{
    registry.add(QStringLiteral("/tests"), [](const PageContext& context) { return new TestsHubPage(context.container); });
    for (const InteractiveTestId id : kInteractiveTestIds) {
        // The network test stands on the network tools, which register it.
        if (id == InteractiveTestId::network) {
            continue;
        }
        registry.add(interactiveTestRoute(id), [id](const PageContext& context) {
            return new InteractiveTestFrame(context.container, id, testBody(id, context.container));
        });
    }
    registry.add(QStringLiteral("/details/display/stress"),
                 [](const PageContext& context) { return new GpuStressPage(context.container); });
    registry.add(QStringLiteral("/details/cpu/stress"),
                 [](const PageContext& context) { return new CpuStressPage(context.container); });
    registry.add(QStringLiteral("/details/memory/test"),
                 [](const PageContext& context) { return new RamTestPage(context.container); });
}

} // namespace brenvik
