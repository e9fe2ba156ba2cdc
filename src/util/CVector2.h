#pragma once

namespace kiln {

// A 2-D point or vector. Only storage lives here; the vector and line
// operations that need it are kept with the line geometry.
template <typename T>
struct CVector2 {
  T x{};
  T y{};

  CVector2() = default;
  CVector2(T x_, T y_) : x(x_), y(y_) {}
};

} // namespace kiln
