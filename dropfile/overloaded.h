// An overload set of lambdas for std::visit over the field variants of the drop-file
// tables (text, numbers, computed values).
#pragma once

namespace trivarch {

template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for compilers that do not yet deduce an aggregate's arguments.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace trivarch
