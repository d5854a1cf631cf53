#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

namespace brenvik {

class FileLayer;
class SystemQueryService;

// The text of an INF file from its bytes: a byte-order mark decides between
// UTF-16 (either order) and UTF-8; without one, a file whose first bytes have
// zeros at most odd positions is UTF-16 little-endian and anything else is
// Latin-1. Never fails: malformed UTF-8 is replaced, a last odd byte dropped.
QString decodeInfText(const QByteArray& bytes);

// Whether an INF installs a graphics driver: it declares the Display class (by
// name or by its class GUID), or it names one of the present adapters
// (`adapterIds`, lower-case "pci\ven_xxxx&dev_yyyy") as a whole identifier.
bool isDisplayInf(const QString& infText, const QSet<QString>& adapterIds);

// The "pci\ven_xxxx&dev_yyyy" identifiers of the graphics adapters Windows
// sees, lower-cased; empty when the query fails, which narrows the detection
// to the class lines.
QCoro::Task<QSet<QString>> presentDisplayDeviceIds(SystemQueryService& service);

// Every file below `folder` (Windows paths), recursively, each folder's
// entries by name;
// links are listed as entries but never walked into. Throws the file layer's
// failure.
QStringList filesBelow(FileLayer& files, const QString& folder);

// Whether the package's "drivers" folder holds an NVIDIA graphics driver
// ("nv_dispi.inf" or any file whose name begins "nv_disp", sealed or not);
// false when the folder is missing or cannot be listed.
bool containsNvidiaDisplayInf(FileLayer& files, const QString& packageFolder);

} // namespace brenvik
