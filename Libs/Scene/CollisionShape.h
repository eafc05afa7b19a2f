// The collision layer's objects: materials, shaped geometries, dynamic bodies and the models that
// gather them. Only the null collision driver "DEFAULTCOLLISION" makes them, and nothing selects that
// driver, so they compute nothing: a geometry records which kind of shape it was last given and a
// transform, a model answers its (empty) parts. They exist so that a real collision driver can be put
// in the slot without changing its callers. Made by the driver's factories, registered, counted.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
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

    // The answers a caller can observe; the body has no motion of its own.
    virtual cTDynamicBody* GetBodyObject() { return this; }
    virtual float GetMass() { return 0.0f; }
    virtual tMatrix4 GetMatrix() { return tMatrix4::Identity; }
};

class cTCollisionModel : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTCollisionModel)

    // A new registered, empty model of the same name.
    tRefPtr<cTObject> Clone() override;

    virtual cTCollisionModel* GetModelObject() { return this; }
    virtual void SetMaterial(const tRefPtr<cTCollisionMaterial>& material) { m_Material = material; }
    virtual tRefPtr<cTCollisionMaterial> GetMaterial() { return m_Material; }
    // The null driver attaches nothing: geometries and bodies passed in are only released.
    virtual void AddGeometry(tRefPtr<cTCollisionGeometry> geometry) {}
    virtual void RemoveGeometry(tRefPtr<cTCollisionGeometry> geometry) {}
    virtual int32_t GetGeometryCount() { return m_Geometries.GetCount(); }
    // Null outside 0 .. count - 1.
    virtual tRefPtr<cTCollisionGeometry> GetGeometry(int32_t index);
    virtual void SetBody(tRefPtr<cTDynamicBody> body) {}
    virtual tRefPtr<cTDynamicBody> GetBody() { return m_Body; }
    virtual bool IsColliding() { return false; }
    virtual bool IsResting() { return false; }
    virtual tMatrix4 GetMatrix() { return tMatrix4::Identity; }

private:
    tRefPtr<cTCollisionMaterial> m_Material;
    tRefPtrArray<cTCollisionGeometry> m_Geometries{1};
    tRefPtr<cTDynamicBody> m_Body;
};
