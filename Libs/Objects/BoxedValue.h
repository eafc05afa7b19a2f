// Boxed values: reflected objects that hold exactly one simple value as their one property, so that a
// single number, flag, text or position can stand wherever the object model expects an object (an
// element of an object list, an object-pointer property, the archive, the property grid).
//     cInt "Value" (int), cFloato "Float" (float), cStringo "String" (String), cVec3o "Vec" (vec3),
//     cBoolo "Value" (bool)
// Each class names its property as its principal property (class data key 13).
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

// The value and its accessors; TParam is how SetValue takes it (by value, or by reference for strings
// and vectors). Clone is cObject's property copy: a new box of the same class holding the same value (a
// string shares its buffer until either changes).
template <typename TValue, typename TParam>
class tBoxedValue : public cObject
{
public:
    TValue GetValue() const { return m_Value; }
    virtual void SetValue(TParam value) { m_Value = value; }

protected:
    TValue m_Value{};
};

class cInt : public tBoxedValue<int32_t, int32_t>
{
public:
    QV_DECLARE_DESCRIPTOR(cInt)
    explicit cInt(int32_t value = 0) { m_Value = value; }
};

class cFloato : public tBoxedValue<float, float>
{
public:
    QV_DECLARE_DESCRIPTOR(cFloato)
    explicit cFloato(float value = 0.0f) { m_Value = value; }
};

class cStringo : public tBoxedValue<cString, const cString&>
{
public:
    QV_DECLARE_DESCRIPTOR(cStringo)
    cStringo() = default;
    explicit cStringo(const cString& value) { m_Value = value; }
};

class cVec3o : public tBoxedValue<tVec3, const tVec3&>
{
public:
    QV_DECLARE_DESCRIPTOR(cVec3o)
    // A unit's path holds one box a point: every path given and dropped makes and ends them by the dozen.
    QV_RECYCLED_BLOCKS
    cVec3o() = default;
    explicit cVec3o(const tVec3& value) { m_Value = value; }
};

class cBoolo : public tBoxedValue<bool, bool>
{
public:
    QV_DECLARE_DESCRIPTOR(cBoolo)
    explicit cBoolo(bool value = false) { m_Value = value; }
};
