// Message parameters: the one value that may travel with a routed message (Libs/Objects/MessageRouter.h).
// The sender builds the parameter on its stack just before the dispatch and destroys it afterwards; the
// router neither copies nor frees it, and a listener must not keep it, or the address of its value,
// beyond its callback. Reflection sees every parameter as a cMessageParameter. A listener that knows
// the value type from the message type reads it with GetParameterValue, which answers null instead of
// reading a parameter of another type.
#pragma once

#include <type_traits>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"

class cMessageParameter : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMessageParameter)
};

// One value of a plain type: a number, a flag, an object pointer or the address of a structure on the
// sender's stack. Pointers are pointer-sized here.
template <typename T>
class tMessageParameter : public cMessageParameter
{
    static_assert(std::is_trivially_copyable_v<T>, "a message parameter holds a plain value");

public:
    explicit tMessageParameter(T value = T{}) : m_Value(value) {}

    virtual void SetValue(T value) { m_Value = value; }
    virtual T* GetValueAddress() { return &m_Value; }
    T GetValue() const { return m_Value; }

private:
    T m_Value;
};

class cMessageStringParameter : public cMessageParameter
{
public:
    explicit cMessageStringParameter(const cString& value) { cMessageStringParameter::SetValue(value); }

    virtual void SetValue(cString value) { m_Value = value; }
    virtual cString* GetValueAddress() { return &m_Value; }

private:
    cString m_Value;
};

// The address of the parameter's value when it holds a T (a cString for string parameters), else null.
template <typename T>
T* GetParameterValue(cMessageParameter* parameter)
{
    if constexpr (std::is_same_v<T, cString>)
    {
        auto* typed = dynamic_cast<cMessageStringParameter*>(parameter);
        return typed != nullptr ? typed->GetValueAddress() : nullptr;
    }
    else
    {
        auto* typed = dynamic_cast<tMessageParameter<T>*>(parameter);
        return typed != nullptr ? typed->GetValueAddress() : nullptr;
    }
}
