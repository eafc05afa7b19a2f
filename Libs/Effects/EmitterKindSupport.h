// Draws and class names the emitter kinds share: each draw is one number of the effects' stream 0.
#pragma once

#include "Libs/Effects/Particle.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"

namespace Particles
{
// A draw as the fraction q = r / 32767.
inline float DrawFraction()
{
    return float(Draw()) / 32767.0f;
}

// lerp(lower, upper) of the speed pair by one draw.
inline float DrawSpeed(const tVec2& speed)
{
    return Lerp(speed.x, speed.y, Draw());
}

inline tVec3 AxisRow(const tMatrix4& m, int32_t row)
{
    return tVec3(m.m[row * 4], m.m[row * 4 + 1], m.m[row * 4 + 2]);
}

// The kind's name tag as the editor shows it.
inline void NameKind(cClassDescriptor& descriptor, const char* tag)
{
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute(tag));
}
} // namespace Particles
