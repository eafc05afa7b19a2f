// The collision layer's objects: materials, shaped geometries, dynamic bodies and the models that
// gather them. Only the null collision driver "DEFAULTCOLLISION" makes them, and nothing selects that
// driver, so they compute nothing: a geometry records which kind of shape it was last given and a
// transform, a model answers its (empty) parts. They exist so that a real collision driver can be put
// in the slot without changing its callers. Made by the driver's factories, registered, counted.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TObject.h"

// Never created; the class exists for the registry.
class cTCollisionMaterial : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTCollisionMaterial)
};

class cTCollisionGeometry : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTCollisionGeometry)

    // A new registered geometry of the same name; kind and transform start afresh.
    tRefPtr<cTObject> Clone() override;

    // The five shape setters keep only the kind; the shapes' sizes mean nothing to the null driver.
    virtual void SetShape0(float a, float b, float c, float d) { m_Kind = 0; }
    virtual void SetShape1(float a, float b, float c) { m_Kind = 1; }
    virtual void SetShape2(float a, float b) { m_Kind = 2; }
    virtual void SetShape3(float a, float b, float c) { m_Kind = 3; }
    virtual void SetShape4(float a, float b, float c) { m_Kind = 4; }
    virtual int32_t GetKind() { return m_Kind; }
    virtual void SetTransform(const tMatrix4& matrix) { m_Transform = matrix; }
    virtual tMatrix4 GetTransform() { return m_Transform; }

private:
    tMatrix4 m_Transform = tMatrix4::Identity;
    int32_t m_Kind = 0;
};

class cTDynamicBody : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTDynamicBody)

    tRefPtr<cTObject> Clone() override;

    // The body has no motion of its own: it answers itself, no mass and the identity, and every setter
    // and push is dropped. The order is the collision driver's slot order.
    virtual cTDynamicBody* GetBodyObject() { return this; }
    virtual void SetMass(float mass) {}
    virtual void SetInertia(const tVec3& inertia) {}
    virtual float GetMass() { return 0.0f; }
    virtual tMatrix4 GetMatrix() { return tMatrix4::Identity; }
    virtual void SetMatrix(const tMatrix4& matrix) {}
    virtual void SetVelocity(const tVec3& velocity) {}
    virtual void SetAngularVelocity(const tVec3& velocity) {}
    virtual void AddForce(const tVec3& force) {}
    virtual void AddTorque(const tVec3& torque) {}
    virtual void SetEnabled(bool enabled) {}
};

class cTCollisionModel : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTCollisionModel)

    // A new registered, empty model of the same name.
    tRefPtr<cTObject> Clone() override;

    // In the collision driver's slot order. The null driver attaches nothing and computes nothing:
    // geometries and bodies passed in are only released, setters are dropped, queries answer "none".
    virtual cTCollisionModel* GetModelObject() { return this; }
    virtual void SetMaterial(const tRefPtr<cTCollisionMaterial>& material) { m_Material = material; }
    virtual tRefPtr<cTCollisionMaterial> GetMaterial() { return m_Material; }
    virtual void AddGeometry(tRefPtr<cTCollisionGeometry> geometry) {}
    virtual void RemoveGeometry(tRefPtr<cTCollisionGeometry> geometry) {}
    virtual void RemoveAllGeometries() {}
    virtual int32_t GetGeometryCount() { return m_Geometries.GetCount(); }
    // Null outside 0 .. count - 1.
    virtual tRefPtr<cTCollisionGeometry> GetGeometry(int32_t index);
    // The geometry of the last contact: there are no contacts.
    virtual tRefPtr<cTCollisionGeometry> GetContactGeometry() { return nullptr; }
    virtual void SetBody(tRefPtr<cTDynamicBody> body) {}
    virtual tRefPtr<cTDynamicBody> GetBody() { return m_Body; }
    virtual void SetMatrix(const tMatrix4& matrix) {}
    virtual void SetEnabled(bool enabled) {}
    virtual void SetStatic(bool isStatic) {}
    virtual void UpdateBounds() {}
    virtual void ClearContacts() {}
    virtual bool IsColliding() { return false; }
    virtual bool IsResting() { return false; }
    virtual void SetCollisionMask(uint32_t mask) {}
    virtual tMatrix4 GetMatrix() { return tMatrix4::Identity; }
    virtual void Step(float seconds) {}
    virtual void Attach() {}
    virtual void Detach() {}

private:
    tRefPtr<cTCollisionMaterial> m_Material;
    tRefPtrArray<cTCollisionGeometry> m_Geometries{1};
    tRefPtr<cTDynamicBody> m_Body;
};
