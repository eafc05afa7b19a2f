// Reflected objects for the property grid's tests: a tank template with an owned turret, a list of
// wheels, a reference and marked properties; a class without properties; and a class of named text
// properties declared out of name order.
#pragma once

#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"

namespace EditorTest
{
// Owned by the tank through a plain pointer. Its two properties become the nested rows below
// "Turret", and they are declared Angle before Ammo so that a sorted grid has to swap them.
class cGridSampleTurret : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cGridSampleTurret)
    static void DescribeClass(cClassDescriptor& d);
    float GetAngle() const { return m_Angle; }
    virtual void SetAngle(float angle) { m_Angle = angle; }
    int32_t GetAmmo() const { return m_Ammo; }
    virtual void SetAmmo(int32_t ammo) { m_Ammo = ammo; }
    // The grid's tests expect this text in angle brackets as the value of the "Turret" row.
    cString Describe() const override { return "cGridSampleTurret"; }

    float m_Angle = 45.0f;
    int32_t m_Ammo = 30;
};

// An element of the tank's list. With one property, an expanded wheel takes exactly two rows: the
// element and its radius.
class cGridSampleWheel : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cGridSampleWheel)
    static void DescribeClass(cClassDescriptor& d);
    float GetRadius() const { return m_Radius; }
    virtual void SetRadius(float radius) { m_Radius = radius; }
    cString Describe() const override { return "cGridSampleWheel"; }

    float m_Radius = 0.5f;
};

// Has one property for most kinds of row editor. It is a referenced object, so a tObjectRef can
// point at it. The members are public so that tests can read them, or change them without the
// setters.
class cGridSampleTank : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cGridSampleTank)
    static void DescribeClass(cClassDescriptor& d);
    cGridSampleTank();
    ~cGridSampleTank() override;

    cString GetStringID() const { return m_StringID; }
    virtual void SetStringID(cString id) { m_StringID = id; }
    int32_t GetHealth() const { return m_Health; }
    virtual void SetHealth(int32_t health) { m_Health = health; }
    float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float speed) { m_Speed = speed; }
    tVec3 GetPosition() const { return m_Position; }
    virtual void SetPosition(tVec3 position) { m_Position = position; }
    uint32_t GetPaint() const { return m_Paint; }
    virtual void SetPaint(uint32_t paint) { m_Paint = paint; }
    bool GetVisible() const { return m_Visible; }
    virtual void SetVisible(bool visible) { m_Visible = visible; }
    tQuat GetFacing() const { return m_Facing; }
    virtual void SetFacing(tQuat facing) { m_Facing = facing; }
    cGridSampleTurret* GetTurret() const { return m_Turret; }
    // Takes ownership of the turret and frees the one before it.
    virtual void SetTurret(cGridSampleTurret* turret);
    int32_t GetWheelCount() const { return int32_t(m_Wheels.size()); }
    // The index is not checked; it must be from 0 to GetWheelCount() - 1.
    cGridSampleWheel* GetWheel(int32_t index) const { return m_Wheels[size_t(index)]; }
    // Takes ownership of the wheel. An index out of range appends it.
    virtual void InsertWheel(cGridSampleWheel* wheel, int32_t index);
    virtual void RemoveWheel(int32_t index);
    // Just the pointers change places, so the tank still owns both wheels and pointers held
    // elsewhere stay valid.
    void SwapWheels(int32_t i, int32_t j) { std::swap(m_Wheels[size_t(i)], m_Wheels[size_t(j)]); }
    // Hands out the reference object itself rather than the target, as a reference property needs.
    tObjectRef<>& GetTarget() { return m_Target; }
    virtual void SetTarget(cReferencedObject* target) { m_Target = target; }
    int32_t GetSecret() const { return m_Secret; }
    virtual void SetSecret(int32_t secret) { m_Secret = secret; }
    int32_t GetSerial() const { return m_Serial; }
    virtual void SetSerial(int32_t serial) { m_Serial = serial; }

    cString m_StringID = "FoldenWicker";
    int32_t m_Health = 100;
    float m_Speed = 12.5f;
    tVec3 m_Position{1.0f, 2.0f, 0.0f};
    // Alpha is the high byte, then red, green and blue: 0x5A is 90, 0x8C is 140 and 0x3C is 60,
    // which the grid shows as "90,140,60,255".
    uint32_t m_Paint = 0xFF5A8C3Cu;
    bool m_Visible = true;
    tQuat m_Facing;
    // Owned, and null just until the constructor's body runs or when SetTurret() is given null.
    cGridSampleTurret* m_Turret = nullptr;
    // The pointers are owned and freed by the destructor or by RemoveWheel(). The count is part of
    // the row's label, "Wheels(2)" at the start.
    std::vector<cGridSampleWheel*> m_Wheels;
    // Not owned, unlike the turret and the wheels, and shown in no row.
    tObjectRef<> m_Target;
    int32_t m_Secret = 7;
    int32_t m_Serial = 4711;
};

// Yields a grid with the "Root" row alone, which also makes it the cheapest object for tests of
// widths and colours.
class cGridSampleEmpty : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cGridSampleEmpty)
};

// Properties declared as Zeta, beta, Alpha.
class cGridSampleNames : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cGridSampleNames)
    static void DescribeClass(cClassDescriptor& d);
    // Serves all three declared names, so a value set through one of them is read back through the
    // others.
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }

    int32_t m_Value = 0;
};
} // namespace EditorTest
