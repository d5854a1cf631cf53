#pragma once

#include "base/json.h"
#include "scan/smart_attributes.h"
#include "scan/storage_info.h"
#include "system/nvme_health.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace brenvik {

// The disks whose NVMe health log the scan reads: those on the NVMe bus.
QStringList nvmeDiskIds(const Json& reply);

// The storage sections of the main probe's reply with the readings gathered
// for each disk: its failure prediction, NVMe health log and SMART attributes.
StorageInfo parseDisks(const Json& reply, bool elevated, const QSet<QString>& predictedFailures, const NvmeHealthMap& nvmeLogs,
    const std::map<QString, std::vector<SmartAttribute>>& smartData);

} // namespace brenvik
