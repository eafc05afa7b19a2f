// Small pieces of text shared by the GLSL generators.
#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
// A whole number as GLSL source text (indices, locations, array sizes).
inline std::string Number(uint32_t value)
{
    return std::to_string(value);
}
} // namespace Platform
