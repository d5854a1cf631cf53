#include "programs/win11_readiness_texts.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

Win11Readiness readinessWith(std::vector<CheckStatus> statuses, bool windows11)
{
    Win11Readiness readiness;
    for (const CheckStatus status : statuses) {
        ReadinessCheck check;
        check.status = status;
        readiness.checks.push_back(check);
    }
    readiness.verdict = win11VerdictOf(readiness.checks);
    readiness.isWindows11Plus = windows11;
    return readiness;
}

// The note tells of a bypass install only where the hardware was judged short;
// an undetermined verdict on Windows 11 is no sign of one.
TEST(Win11Texts, VerdictSubtitlesCountTheirItemsAndTheNoteShowsABypass)
{
    using S = CheckStatus;
    const EnglishLocalizations en;
    const ArabicLocalizations ar;
    struct Case {
        std::vector<CheckStatus> statuses;
        bool windows11;
        QString title;
        QString english;
        QString arabic;
        bool note;
    };
    const Case cases[] = {
        { { S::pass, S::pass, S::pass, S::pass, S::pass, S::pass }, false, QStringLiteral("Eligible for Windows 11"),
            QStringLiteral("All six requirements are met"), QStringLiteral("المتطلبات الستة كلها متحققة"), false },
        { { S::pass, S::pass, S::pass, S::pass, S::pass, S::pass }, true, QStringLiteral("Eligible for Windows 11"),
            QStringLiteral("The machine already runs Windows 11 — and the hardware meets the requirements"),
            QStringLiteral("الجهاز يعمل بويندوز 11 أصلاً — والعتاد يحقق المتطلبات"), false },
        { { S::pass, S::warn, S::pass, S::pass, S::pass, S::warn }, false, QStringLiteral("Eligible after a setup step"),
            QStringLiteral("2 items need only a simple setup step"), QStringLiteral("2 من البنود يحتاج إلى خطوة إعداد بسيطة فقط"), false },
        { { S::pass, S::pass, S::warn, S::pass, S::pass, S::pass }, true, QStringLiteral("Eligible after a setup step"),
            QStringLiteral("1 item needs only a simple setup step"), QStringLiteral("1 من البنود يحتاج إلى خطوة إعداد بسيطة فقط"), true },
        { { S::fail, S::pass, S::pass, S::pass, S::pass, S::pass }, true, QStringLiteral("Not eligible — hardware below the minimum"),
            QStringLiteral("1 hardware item cannot be fixed with settings"), QStringLiteral("1 من بنود العتاد لا يمكن إصلاحه بالإعدادات"), true },
        { { S::fail, S::fail, S::fail, S::unknown, S::pass, S::pass }, false, QStringLiteral("Not eligible — hardware below the minimum"),
            QStringLiteral("3 hardware items cannot be fixed with settings"), QStringLiteral("3 من بنود العتاد لا يمكن إصلاحه بالإعدادات"), false },
        { { S::pass, S::warn, S::pass, S::pass, S::unknown, S::pass }, true, QStringLiteral("Not enough data for a verdict"),
            QStringLiteral("Complete the undetermined items (usually with administrator rights) to decide"),
            QStringLiteral("أكمل البنود غير المحدَّدة (غالباً بصلاحيات مسؤول) ليُحسم الحكم"), false },
    };
    for (const Case& c : cases) {
        const Win11Readiness readiness = readinessWith(c.statuses, c.windows11);
        EXPECT_EQ(win11VerdictTitle(readiness.verdict, en), c.title);
        EXPECT_EQ(win11VerdictSubtitle(readiness, en), c.english);
        EXPECT_EQ(win11VerdictSubtitle(readiness, ar), c.arabic);
        EXPECT_EQ(win11BypassNote(readiness, en).has_value(), c.note) << c.english.toStdString();
    }
}

TEST(Win11Texts, ValueTexts)
{
    const EnglishLocalizations en;
    const ArabicLocalizations ar;
    using K = ReadinessValueKind;
    const auto value = [](K kind, QString text = {}, QString second = {}) {
        ReadinessValue made;
        made.kind = kind;
        made.text = std::move(text);
        made.secondText = std::move(second);
        return made;
    };
    ReadinessValue oneCore = value(K::cpuName, QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"));
    oneCore.lowCores = 1;
    ReadinessValue slowAndAlone = value(K::cpuName, QStringLiteral("Intel(R) Atom(TM) CPU Z520 @ 0.80GHz"));
    slowAndAlone.lowCores = 1;
    slowAndAlone.lowClockMhz = 800;
    ReadinessValue adapters = value(K::gpuNames);
    adapters.texts = { QStringLiteral("Intel(R) UHD Graphics 630"), QStringLiteral("NVIDIA GeForce GTX 1650") };
    const std::pair<ReadinessValue, QString> cases[] = {
        { oneCore, QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz — only 1 cores") },
        { slowAndAlone, QStringLiteral("Intel(R) Atom(TM) CPU Z520 @ 0.80GHz — only 1 cores · 800MHz is below 1GHz") },
        { value(K::cpuName, QStringLiteral("AMD Ryzen 7 5800H")), QStringLiteral("AMD Ryzen 7 5800H") },
        { value(K::readErrorNeedsAdmin, QStringLiteral("Access denied")), QStringLiteral("Could not read — requires administrator rights") },
        { value(K::tpmWrongVersion, QStringLiteral("1.2")), QStringLiteral("TPM 1.2 — 2.0 required") },
        { value(K::tpmEnabled, QStringLiteral("2.0")), QStringLiteral("TPM 2.0 enabled") },
        { value(K::ramAmount, QStringLiteral("3.8")), QStringLiteral("3.8 GB") },
        { value(K::ramLow, QStringLiteral("3.5")), QStringLiteral("3.5 GB — 4GB required") },
        { value(K::diskOk, QStringLiteral("476"), QStringLiteral("C")), QStringLiteral("C: 476 GB") },
        { value(K::diskLow, QStringLiteral("59"), QStringLiteral("C")), QStringLiteral("C: 59 GB — 64GB required") },
        { adapters, QStringLiteral("Intel(R) UHD Graphics 630, NVIDIA GeForce GTX 1650") },
        { value(K::secureBootNeedsAdmin), QStringLiteral("UEFI confirmed, but the Secure Boot state requires administrator rights") },
    };
    for (const auto& [shown, expected] : cases) {
        EXPECT_EQ(readinessValueText(shown, en), expected);
    }
    EXPECT_EQ(readinessValueText(adapters, ar), QStringLiteral("Intel(R) UHD Graphics 630، NVIDIA GeForce GTX 1650"));
    EXPECT_EQ(readinessValueText(value(K::ramAmount, QStringLiteral("16")), ar), QStringLiteral("16 GB"));
}

TEST(Win11Texts, HintsAndProcessorNotes)
{
    const EnglishLocalizations en;
    ReadinessCheck none;
    EXPECT_EQ(readinessHintText(none, en), std::nullopt);
    ReadinessCheck quoted;
    quoted.hint = ReadinessHintKind::secureBootEnable;
    EXPECT_EQ(readinessHintText(quoted, en),
        QStringLiteral("The device is \"capable\", which is enough to install; enabling it via BIOS → Boot → Secure Boot is recommended"));
    ReadinessCheck processor;
    processor.hint = ReadinessHintKind::cpuNote;
    EXPECT_EQ(readinessHintText(processor, en), std::nullopt) << "a processor hint without its note shows no box";
    processor.cpuNote = CpuSupportNote { CpuNoteKind::intelOldGen, QStringLiteral("7") };
    EXPECT_EQ(readinessHintText(processor, en), QStringLiteral("Intel Core generation 7 — 8th generation or newer required"));
    EXPECT_EQ(cpuNoteText({ CpuNoteKind::ryzenSeries, QStringLiteral("5800") }, en), QStringLiteral("AMD Ryzen 5800 series"));
    EXPECT_EQ(cpuNoteText({ CpuNoteKind::xeonE1, {} }, en), QStringLiteral("Old Xeon E-1xxx"));
    EXPECT_EQ(cpuNoteText({ CpuNoteKind::xeonE2, {} }, ArabicLocalizations()), QStringLiteral("Xeon E-2xxx"));
    EXPECT_EQ(readinessCheckTitle(ReadinessCheckId::tpm, ArabicLocalizations()), QStringLiteral("TPM 2.0"));
    EXPECT_EQ(checkStatusText(CheckStatus::warn, en), QStringLiteral("Needs a step"));
}

} // namespace
} // namespace brenvik
