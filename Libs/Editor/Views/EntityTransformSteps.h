// The undo steps of entity moves, turns and scalings: per entity the values Do applies and those Undo
// applies, element i of every array for entity i of the list. A turn or scaling applies its rotation or
// scale before the position, so an entity turned about another pivot gets both back. An entity with no
// value in one of the step's arrays (the caller passed a short one) is left alone, as is one the step
// cannot find again. Main thread only.
#pragma once

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"

class cMoveEntityStep : public cEntitiesUndoStep
{
public:
    cMoveEntityStep(const tArray<cEntity*>& entities, const tArray<tVec3>& newPositions,
                    const tArray<tVec3>& oldPositions);

    cString GetName() const override { return "Move entity"; }

protected:
    // Whether every array of the step holds a value for the entity.
    virtual bool HasValues(int32_t index) const;
    void ApplyNewState(cEntity& entity, int32_t index) override;
    void ApplyOldState(cEntity& entity, int32_t index) override;

    tArray<tVec3> m_NewPositions{1};
    tArray<tVec3> m_OldPositions{1};
};

class cRotateEntityStep : public cMoveEntityStep
{
public:
    cRotateEntityStep(const tArray<cEntity*>& entities, const tArray<tQuat>& newRotations,
                      const tArray<tQuat>& oldRotations, const tArray<tVec3>& newPositions,
                      const tArray<tVec3>& oldPositions);

    cString GetName() const override { return "Rotate entity"; }

protected:
    bool HasValues(int32_t index) const override;
    void ApplyNewState(cEntity& entity, int32_t index) override;
    void ApplyOldState(cEntity& entity, int32_t index) override;

private:
    tArray<tQuat> m_NewRotations{1};
    tArray<tQuat> m_OldRotations{1};
};

class cScaleEntityStep : public cMoveEntityStep
{
public:
    cScaleEntityStep(const tArray<cEntity*>& entities, const tArray<tVec3>& newScales, const tArray<tVec3>& oldScales,
                     const tArray<tVec3>& newPositions, const tArray<tVec3>& oldPositions);

    cString GetName() const override { return "Scale entity"; }

protected:
    bool HasValues(int32_t index) const override;
    void ApplyNewState(cEntity& entity, int32_t index) override;
    void ApplyOldState(cEntity& entity, int32_t index) override;

private:
    tArray<tVec3> m_OldScales{1};
    tArray<tVec3> m_NewScales{1};
};
