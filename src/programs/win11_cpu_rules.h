#pragma once

#include <QString>

#include <array>
#include <string_view>

namespace brenvik {

// Why a processor is or is not on Microsoft's list of Windows 11 processors.
enum class CpuNoteKind {
    noName,
    unknownVendor,
    intelGen,
    intelOldGen,
    coreUltra,
    coreN,
    xeonScalable,
    xeonE2,
    xeonE1,
    xeonUnclassified,
    pentiumGold,
    celeronN,
    celeronOther,
    pentiumSilver,
    atom,
    mySeries,
    intelUnclassified,
    ryzenSeries,
    ryzen1000,
    threadripper2,
    threadripperUnknown,
    epyc,
    apuAthlon,
    fx,
    athlonGoldSilver,
    amdUnclassified,
    sq,
    snapdragon,
    qualcommUnclassified,
};

inline constexpr std::array<std::string_view, 29> kCpuNoteKindNames = {
    "noName", "unknownVendor", "intelGen", "intelOldGen", "coreUltra", "coreN", "xeonScalable", "xeonE2", "xeonE1",
    "xeonUnclassified", "pentiumGold", "celeronN", "celeronOther", "pentiumSilver", "atom", "mySeries",
    "intelUnclassified", "ryzenSeries", "ryzen1000", "threadripper2", "threadripperUnknown", "epyc", "apuAthlon", "fx",
    "athlonGoldSilver", "amdUnclassified", "sq", "snapdragon", "qualcommUnclassified",
};
QString toString(CpuNoteKind kind);

enum class CpuSupport { yes, no, undetermined };

struct CpuSupportNote {
    CpuNoteKind kind = CpuNoteKind::noName;
    // The Intel Core generation or the Ryzen model number; empty otherwise.
    QString detail;

    bool operator==(const CpuSupportNote&) const = default;
};

struct CpuClassification {
    CpuSupportNote note;
    CpuSupport support = CpuSupport::undetermined;

    bool operator==(const CpuClassification&) const = default;
};

// Upper case, without (R), (TM) and (C), every run of white space one blank, trimmed.
QString normalizeCpuName(const QString& name);

// The processor's family and generation by the rules that follow Microsoft's
// list, and whether that family is supported.
CpuClassification classifyCpuForWin11(const QString& name);

} // namespace brenvik
