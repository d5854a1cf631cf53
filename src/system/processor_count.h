#pragma once

namespace brenvik {

// The machine's logical processors as the program may use them; at least 1.
int processorCount();

} // namespace brenvik
