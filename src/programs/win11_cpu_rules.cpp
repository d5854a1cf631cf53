#include "programs/win11_cpu_rules.h"

#include "system/enum_names.h"

#include <QRegularExpression>

#include <optional>

namespace brenvik {

namespace {

CpuClassification decide(CpuNoteKind kind, CpuSupport support, QString detail = {})
{
    return { { kind, std::move(detail) }, support };
}

bool matches(const QString& text, const char* pattern)
{
    return QRegularExpression(QLatin1String(pattern)).match(text).hasMatch();
}

// The Core generation of a model number: 1135 is 11, 10510 is 10, 8250 is 8.
std::optional<int> intelGeneration(const QString& model)
{
    const auto within = [](int value, int low, int high) { return value >= low && value <= high ? std::optional(value) : std::nullopt; };
    if (model.size() == 5 || (model.size() == 4 && model.startsWith(QLatin1Char('1')))) {
        return within(model.left(2).toInt(), 10, 15);
    }
    return within(model.left(1).toInt(), 2, 9);
}

CpuClassification classifyIntel(const QString& n)
{
    static const QRegularExpression core(QStringLiteral(R"(\bI(?:3|5|7|9)[- ]([0-9]{4,5}))"));
    if (const auto match = core.match(n); match.hasMatch()) {
        if (const std::optional<int> generation = intelGeneration(match.captured(1))) {
            return *generation >= 8 ? decide(CpuNoteKind::intelGen, CpuSupport::yes, QString::number(*generation))
                                    : decide(CpuNoteKind::intelOldGen, CpuSupport::no, QString::number(*generation));
        }
    }
    if (n.contains(QLatin1String("CORE ULTRA"))) {
        return decide(CpuNoteKind::coreUltra, CpuSupport::yes);
    }
    if (matches(n, R"(\bI[357]-N\d{3}\b)")) {
        return decide(CpuNoteKind::coreN, CpuSupport::yes);
    }
    if (n.contains(QLatin1String("XEON"))) {
        if (matches(n, R"(XEON\s+(W|D|-)\b)") || matches(n, R"(XEON\s+(PLATINUM|GOLD|SILVER|BRONZE))")) {
            return decide(CpuNoteKind::xeonScalable, CpuSupport::yes);
        }
        // E3-1230, E5-2680 and E7-8890 carry a family digit: Sandy Bridge to
        // Broadwell, none of them listed whatever the model number. Only the
        // E-2xxx form has its generation in the model number.
        static const QRegularExpression xeonE(QStringLiteral(R"(\bE(?:[- ]?(\d))?[- ]?(\d{4})(?![0-9]))"));
        if (const auto match = xeonE.match(n); match.hasMatch()) {
            if (match.hasCaptured(1) || match.captured(2).toInt() / 100 < 21) {
                return decide(CpuNoteKind::xeonE1, CpuSupport::no);
            }
            return decide(CpuNoteKind::xeonE2, CpuSupport::yes);
        }
        return decide(CpuNoteKind::xeonUnclassified, CpuSupport::undetermined);
    }
    if (matches(n, R"(PENTIUM(?:\(R\))? GOLD\s+G([5-9])\d{2})")) {
        return decide(CpuNoteKind::pentiumGold, CpuSupport::yes);
    }
    if (n.contains(QLatin1String("CELERON"))) {
        return matches(n, R"(\bN(50|97|100|200)\b)") ? decide(CpuNoteKind::celeronN, CpuSupport::yes)
                                                     : decide(CpuNoteKind::celeronOther, CpuSupport::no);
    }
    if (n.contains(QLatin1String("PENTIUM SILVER")) || matches(n, R"(PENTIUM(?:\(R\))? [NJ]\d{4})")) {
        return decide(CpuNoteKind::pentiumSilver, CpuSupport::no);
    }
    if (n.contains(QLatin1String("ATOM"))) {
        return decide(CpuNoteKind::atom, CpuSupport::no);
    }
    if (matches(n, R"(\bM[357][- ]?\dY?\b)")) {
        return decide(CpuNoteKind::mySeries, CpuSupport::no);
    }
    return decide(CpuNoteKind::intelUnclassified, CpuSupport::undetermined);
}

CpuClassification classifyAmd(const QString& n)
{
    static const QRegularExpression ryzen(QStringLiteral(R"(RYZEN\s+(\d)\s+(\d{4})[A-Z]{0,2}\b)"));
    if (const auto match = ryzen.match(n); match.hasMatch()) {
        const QString model = match.captured(2);
        return model.left(1).toInt() < 2 ? decide(CpuNoteKind::ryzen1000, CpuSupport::no)
                                         : decide(CpuNoteKind::ryzenSeries, CpuSupport::yes, model);
    }
    if (n.contains(QLatin1String("THREADRIPPER"))) {
        static const QRegularExpression threadripper(QStringLiteral(R"(THREADRIPPER\s+(\d{4}))"));
        const auto match = threadripper.match(n);
        return match.hasMatch() && match.captured(1).left(1).toInt() >= 2
            ? decide(CpuNoteKind::threadripper2, CpuSupport::yes)
            : decide(CpuNoteKind::threadripperUnknown, CpuSupport::undetermined);
    }
    if (n.contains(QLatin1String("EPYC"))) {
        return decide(CpuNoteKind::epyc, CpuSupport::undetermined);
    }
    if (matches(n, R"(\bA[468](-\d{4})?\b|\bA1[02]\b)")) {
        return decide(CpuNoteKind::apuAthlon, CpuSupport::no);
    }
    if (n.contains(QLatin1String("ATHLON GOLD")) || n.contains(QLatin1String("ATHLON SILVER"))) {
        return decide(CpuNoteKind::athlonGoldSilver, CpuSupport::no);
    }
    if (n.contains(QLatin1String("ATHLON"))) {
        return decide(CpuNoteKind::apuAthlon, CpuSupport::no);
    }
    if (n.contains(QLatin1String("FX(")) || matches(n, R"(FX-\d{4})")) {
        return decide(CpuNoteKind::fx, CpuSupport::no);
    }
    return decide(CpuNoteKind::amdUnclassified, CpuSupport::undetermined);
}

CpuClassification classifyQualcomm(const QString& n)
{
    if (matches(n, R"(SQ[12]\b)")) {
        return decide(CpuNoteKind::sq, CpuSupport::yes);
    }
    static const QRegularExpression snapdragon(
        QStringLiteral(R"(SNAPDRAGON\s+(7C|[89][A-Z]{0,2}\s?))"), QRegularExpression::CaseInsensitiveOption);
    if (snapdragon.match(n).hasMatch()) {
        return decide(CpuNoteKind::snapdragon, CpuSupport::yes);
    }
    return decide(CpuNoteKind::qualcommUnclassified, CpuSupport::undetermined);
}

} // namespace

QString toString(CpuNoteKind kind)
{
    return enumValueName(kCpuNoteKindNames, kind);
}

QString normalizeCpuName(const QString& name)
{
    static const QRegularExpression marks(QStringLiteral(R"(\(R\)|\(TM\)|\(C\))"));
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    return name.toUpper().remove(marks).replace(blanks, QStringLiteral(" ")).trimmed();
}

CpuClassification classifyCpuForWin11(const QString& name)
{
    const QString n = normalizeCpuName(name);
    if (n.isEmpty()) {
        return decide(CpuNoteKind::noName, CpuSupport::undetermined);
    }
    if (n.contains(QLatin1String("INTEL"))) {
        return classifyIntel(n);
    }
    if (n.contains(QLatin1String("AMD")) || n.contains(QLatin1String("RYZEN")) || n.contains(QLatin1String("ATHLON"))
        || n.contains(QLatin1String("EPYC"))) {
        return classifyAmd(n);
    }
    if (n.contains(QLatin1String("QUALCOMM")) || n.contains(QLatin1String("SNAPDRAGON")) || matches(n, R"(\bSQ[12]\b)")) {
        return classifyQualcomm(n);
    }
    return decide(CpuNoteKind::unknownVendor, CpuSupport::undetermined);
}

} // namespace brenvik
