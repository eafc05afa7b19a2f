// cCommandMarker: the mark in the world where a unit was ordered to go or to act, with the decal that
// shows it. The decal is a tracked reference, so a marker never points at a decal that has gone; the
// interface that places a marker sets its position. Main thread only.
#pragma once

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Vector.h"

class cCommandMarker : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCommandMarker)

    cCommandMarker() = default;

    tObjectRef<>& GetDecal() { return m_Decal; }
    // Moves the reference to the new decal (null: none).
    virtual void SetDecal(const tObjectRef<>& decal) { m_Decal = decal; }
    tVec3 GetPos() const { return m_Pos; }
    virtual void SetPos(const tVec3& pos) { m_Pos = pos; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tObjectRef<> m_Decal;
    tVec3 m_Pos;
};
