#include "system/processor_count.h"

#include <QThread>

#include <algorithm>

namespace brenvik {

int processorCount()
{
    // Qt answers 1 when the count cannot be read.
    return std::max(1, QThread::idealThreadCount());
}

} // namespace brenvik
