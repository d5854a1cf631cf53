#pragma once

#include "base/app_container.h"
#include "base/holder.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace brenvik {

enum class NvmeLogStatus {
    ok,
    badArgs,
    accessDenied,
    noDisk,
    notNvme,
    unsupported,
    readFailed,
    nativeMissing,
    timedOut,
};

inline constexpr std::array<std::string_view, 9> kNvmeLogStatusNames = {
    "ok",
    "badArgs",
    "accessDenied",
    "noDisk",
    "notNvme",
    "unsupported",
    "readFailed",
    "nativeMissing",
    "timedOut",
};

QString toString(NvmeLogStatus status);
std::optional<NvmeLogStatus> parseNvmeLogStatus(std::string_view name);

// The outcome of one disk's health-log read: the 512-byte SMART / health
// information page, present only when the status is ok.
struct NvmeHealthResult {
    NvmeLogStatus status = NvmeLogStatus::readFailed;
    std::optional<QByteArray> page;

    bool operator==(const NvmeHealthResult&) const = default;
};

// By disk id text, exactly as the caller gave it.
using NvmeHealthMap = std::map<QString, NvmeHealthResult>;
using NvmeHealthReader = std::function<QCoro::Task<NvmeHealthMap>(QStringList diskIds)>;

// Reads the health log of every disk whose id is one to four decimal digits
// (other ids get no entry), on a worker thread of its own so a hanging
// storage driver cannot freeze the screen. The whole batch gets 5 s; after
// that every disk is timedOut and the worker's late answer is dropped.
// Never throws: every problem is a status.
QCoro::Task<NvmeHealthMap> readNvmeHealthLogs(QStringList diskIds);

// The batch reader the quick scan uses; tests put their own in its place.
inline const HolderDef<ValueHolder<NvmeHealthReader>> nvmeHealthReaderHolder { "nvmeHealthReader",
    [](AppContainer&) { return std::make_unique<ValueHolder<NvmeHealthReader>>(readNvmeHealthLogs); } };

} // namespace brenvik
