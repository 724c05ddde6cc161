#pragma once

namespace norvek::tuner
{

// The plain range of the "response" parameter; the remembered response is
// kept within it too.
inline constexpr float kResponseMin = 0.0f;
inline constexpr float kResponseMax = 1.0f;
inline constexpr float kResponseDefault = 0.5f; // the parameter's default

} // namespace norvek::tuner
