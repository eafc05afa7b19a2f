/*
 * Gives the collision objects their descriptors and their cloning. Each Clone hands its own class
 * and InitClone to one shared template, so a new collision class needs only a descriptor line and
 * a short Clone of the same form.
 */
#include "Libs/Scene/CollisionShape.h"

QV_DEFINE_DESCRIPTOR(cTCollisionMaterial, cTObject, Creatable)
QV_DEFINE_DESCRIPTOR(cTCollisionGeometry, cTObject, Creatable)
QV_DEFINE_DESCRIPTOR(cTDynamicBody, cTObject, Creatable)
QV_DEFINE_DESCRIPTOR(cTCollisionModel, cTObject, Creatable)

namespace
{
// A fresh object of the source's class, registered under the source's name; nothing else is carried.
template <typename T>
tRefPtr<cTObject> CloneFresh(cTObject& source, void (cTObject::*initClone)(cTObject&))
{
    // An object in the state kRequestFromFile is not cloned, so callers of Clone must be ready for
    // null.
    if (source.GetState() == cTObject::kRequestFromFile)
        return nullptr;
    tRefPtr<cTObject> clone = new T();
    (source.*initClone)(*clone);
    return clone;
}
} // namespace

tRefPtr<cTObject> cTCollisionGeometry::Clone()
{
    return CloneFresh<cTCollisionGeometry>(*this, &cTCollisionGeometry::InitClone);
}

tRefPtr<cTObject> cTDynamicBody::Clone()
{
    return CloneFresh<cTDynamicBody>(*this, &cTDynamicBody::InitClone);
}

tRefPtr<cTObject> cTCollisionModel::Clone()
{
    return CloneFresh<cTCollisionModel>(*this, &cTCollisionModel::InitClone);
}

tRefPtr<cTCollisionGeometry> cTCollisionModel::GetGeometry(int32_t index)
{
    // The array of this class is empty and its count 0, so even index 0 answers null.
    if (index < 0 || index >= m_Geometries.GetCount())
        return nullptr;
    return m_Geometries[index];
}
