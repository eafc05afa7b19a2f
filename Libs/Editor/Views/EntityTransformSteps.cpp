/*
 * Puts stored transforms onto entities, forwards for Do and backwards for Undo. Each constructor
 * hands the entity list to cEntitiesUndoStep and fills the step's own value arrays; ApplyNewState
 * and ApplyOldState then look up one entity's values by its index, once HasValues has passed that
 * index. Turns and scalings derive from the move step and share its position arrays and its check.
 */
#include "Libs/Editor/Views/EntityTransformSteps.h"

#include "Libs/Engine/Entities/Entity.h"

cMoveEntityStep::cMoveEntityStep(const tArray<cEntity*>& entities, const tArray<tVec3>& newPositions,
                                 const tArray<tVec3>& oldPositions)
    : cEntitiesUndoStep(entities)
{
    m_NewPositions = newPositions;
    m_OldPositions = oldPositions;
}

// Both directions ask for both arrays, so Do and Undo touch the same entities. With three new
// positions but two old ones, index 2 is skipped by Do as well, since Undo could not bring that
// entity back.
bool cMoveEntityStep::HasValues(int32_t index) const
{
    return m_NewPositions.IsValidIndex(index) && m_OldPositions.IsValidIndex(index);
}

void cMoveEntityStep::ApplyNewState(cEntity& entity, int32_t index)
{
    if (HasValues(index))
        entity.SetPos(m_NewPositions[index]);
}

void cMoveEntityStep::ApplyOldState(cEntity& entity, int32_t index)
{
    if (HasValues(index))
        entity.SetPos(m_OldPositions[index]);
}

cRotateEntityStep::cRotateEntityStep(const tArray<cEntity*>& entities, const tArray<tQuat>& newRotations,
                                     const tArray<tQuat>& oldRotations, const tArray<tVec3>& newPositions,
                                     const tArray<tVec3>& oldPositions)
    : cMoveEntityStep(entities, newPositions, oldPositions)
{
    m_NewRotations = newRotations;
    m_OldRotations = oldRotations;
}

// Adds the rotation arrays to the move step's test. The call names the base class because
// HasValues is virtual and an unqualified one would recurse. Passing it covers all four arrays, so
// the Apply methods index them without further tests.
bool cRotateEntityStep::HasValues(int32_t index) const
{
    return cMoveEntityStep::HasValues(index) && m_NewRotations.IsValidIndex(index) &&
           m_OldRotations.IsValidIndex(index);
}

void cRotateEntityStep::ApplyNewState(cEntity& entity, int32_t index)
{
    if (!HasValues(index))
        return;
    entity.SetRot(m_NewRotations[index]);
    entity.SetPos(m_NewPositions[index]);
}

void cRotateEntityStep::ApplyOldState(cEntity& entity, int32_t index)
{
    if (!HasValues(index))
        return;
    entity.SetRot(m_OldRotations[index]);
    entity.SetPos(m_OldPositions[index]);
}

cScaleEntityStep::cScaleEntityStep(const tArray<cEntity*>& entities, const tArray<tVec3>& newScales,
                                   const tArray<tVec3>& oldScales, const tArray<tVec3>& newPositions,
                                   const tArray<tVec3>& oldPositions)
    : cMoveEntityStep(entities, newPositions, oldPositions)
{
    m_OldScales = oldScales;
    m_NewScales = newScales;
}

bool cScaleEntityStep::HasValues(int32_t index) const
{
    return cMoveEntityStep::HasValues(index) && m_NewScales.IsValidIndex(index) && m_OldScales.IsValidIndex(index);
}

void cScaleEntityStep::ApplyNewState(cEntity& entity, int32_t index)
{
    if (!HasValues(index))
        return;
    entity.SetScale(m_NewScales[index]);
    entity.SetPos(m_NewPositions[index]);
}

void cScaleEntityStep::ApplyOldState(cEntity& entity, int32_t index)
{
    if (!HasValues(index))
        return;
    entity.SetScale(m_OldScales[index]);
    entity.SetPos(m_OldPositions[index]);
}
