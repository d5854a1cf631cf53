#pragma once

namespace brenvik {

// One visitor from several lambdas, one per alternative of a std::variant.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace brenvik
