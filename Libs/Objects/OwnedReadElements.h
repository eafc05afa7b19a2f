// The mark of an object reference list whose holder owns the objects read into it (a unit AI's records of the
// units around it): what a file writes whole in such a list stays when the read is over, as an object
// pointer's target does, instead of going as one that nobody else holds. A kind of its own beside those of
// Attribute.h, which nearly everything includes.
#pragma once

#include <cstdint>

constexpr int32_t kAttributeOwnsReadElements = 19; // mark
// The mark of a property read from older files only: files write what it holds in another form now, so the
// writer leaves it out.
constexpr int32_t kAttributeNotWritten = 21; // mark
