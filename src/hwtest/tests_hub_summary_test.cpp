#include "hwtest/tests_hub_summary.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace Qt::Literals::StringLiterals;

const QColor kAccent(0x0E, 0x74, 0x90);
const QColor kRed(0xDC, 0x26, 0x26);

InteractiveTestResults withVerdicts(std::initializer_list<TestVerdict> verdicts)
{
    InteractiveTestResults results;
    auto id = kInteractiveTestIds.begin();
    for (const TestVerdict verdict : verdicts) {
        results.results[*id++] = InteractiveTestResult { verdict, QString(), 0 };
    }
    return results;
}

TEST(TestsHubSummary, TextAndIconFollowTheResults)
{
    using enum TestVerdict;
    const struct {
        const char* name;
        InteractiveTestResults results;
        TestsHubSummary english;
        const char* arabic;
    } cases[] = {
        { "nothing done", {},
            { false, kAccent, u"Start with the display and work down the list — record your verdict after each test"_s },
            "ابدأ بالشاشة ثم نزّل القائمة — سجّل حكمك بعد كل اختبار" },
        { "one passed", withVerdicts({ passed }), { false, kAccent, u"1 of 7 tests done"_s }, "أُنجز 1 من 7 اختبارات" },
        { "one failed", withVerdicts({ failed }), { false, kRed, u"1 of 7 tests done · 1 with problems"_s },
            "أُنجز 1 من 7 اختبارات · 1 بها مشاكل" },
        { "all seven, two failed", withVerdicts({ passed, failed, passed, passed, failed, passed, passed }),
            { true, kRed, u"7 of 7 tests done · 2 with problems"_s }, "أُنجز 7 من 7 اختبارات · 2 بها مشاكل" },
        // A skipped test is done.
        { "all seven, one skipped", withVerdicts({ passed, passed, skipped, passed, passed, passed, passed }),
            { true, kAccent, u"7 of 7 tests done"_s }, "أُنجز 7 من 7 اختبارات" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(testsHubSummary(c.results, EnglishLocalizations()), c.english);
        EXPECT_EQ(testsHubSummary(c.results, ArabicLocalizations()).text, QString::fromUtf8(c.arabic));
    }
}

} // namespace
} // namespace brenvik
