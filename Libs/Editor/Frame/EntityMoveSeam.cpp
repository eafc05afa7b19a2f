/*
 * Makes drags of selected entities undoable by routing three editor events into one handler. The
 * begin event snapshots the entities and their positions, step events only refresh the overlap
 * tints, and the end event turns the snapshot into one undo step and empties it for the next drag.
 * The entity and position vectors run in parallel, so an index means the same entity in both.
 */
#include "Libs/Editor/Frame/EntityMoveSeam.h"

#include <memory>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/OverlapCheck.h"
#include "Libs/Editor/Views/EntityTransformSteps.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Scene/TGroup.h"

QV_DEFINE_DESCRIPTOR(cEntityMoveSeam, cObject, NotCreatable)

cEntityMoveSeam::cEntityMoveSeam(cEditorCtrl& control, cUndoStack& history) : m_Control(control), m_History(history)
{
    // The event number travels as the callback's argument, which is how the single handler tells
    // the three apart.
    for (int32_t event : {kEditorEventMoveBegin, kEditorEventMoveStep, kEditorEventMoveEnd})
        m_Listeners.push_back(m_Control.AddEditorListener(
            event, new cEvent::cCallBackDWord(this, cEvent::Function<&cEntityMoveSeam::OnEvent>(), uint32_t(event))));
}

cEntityMoveSeam::~cEntityMoveSeam()
{
    // The control may still tell a drag's end while it goes.
    for (cEventListener* listener : m_Listeners)
        listener->Remove();
}

void cEntityMoveSeam::OnEvent(uint32_t event)
{
    cWorld* world = cWorld::GetCurrent();
    cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    if (int32_t(event) == kEditorEventMoveBegin)
    {
        // Again at each drag of a held transaction: the first positions stay.
        if (m_Taken || registry == nullptr)
            return;
        // Set even if no selected entity is found below, so a repeated begin before the end event
        // cannot change the snapshot.
        m_Taken = true;
        const std::vector<tRefPtr<cTNode>>& selection = m_Control.GetSelection();
        for (const tObjectRef<cEntity>& candidate : registry->GetEntities())
        {
            cEntity* entity = candidate.Get();
            if (entity == nullptr || !entity->GetModel())
                continue;
            for (const tRefPtr<cTNode>& node : selection)
            {
                if (node.Get() != entity->GetModel().Get())
                    continue;
                // Both vectors grow together, and the break lists an entity once even if its node
                // were selected twice.
                m_Entities.emplace_back(entity);
                m_OldPositions.push_back(entity->GetPosition());
                break;
            }
        }
        return;
    }
    cOverlapCheck& check = cOverlapCheck::Get();
    if (int32_t(event) == kEditorEventMoveStep)
    {
        for (const tObjectRef<cEntity>& entity : m_Entities)
            if (entity)
                check.SetEntityTint(*entity.Get(),
                                    check.Overlaps(entity->GetPosition(), entity->GetModel().Get(), nullptr));
        return;
    }
    // These arrays are packed while m_OldPositions keeps its gaps: with the second of three
    // entities dead, the third's old position is read at index 2 and stored at index 1.
    tArray<cEntity*> entities{1};
    tArray<tVec3> newPositions{1};
    tArray<tVec3> oldPositions{1};
    bool moved = false;
    for (size_t i = 0; i < m_Entities.size(); ++i)
    {
        cEntity* entity = m_Entities[i].Get();
        if (entity == nullptr)
            continue;
        entities.Add(entity);
        newPositions.Add(entity->GetPosition());
        oldPositions.Add(m_OldPositions[i]);
        // One moved entity is enough to record the whole set, including those that stayed in
        // place.
        moved = moved || !(entity->GetPosition() == m_OldPositions[i]);
        check.SetEntityTint(*entity, false);
    }
    // The snapshot is closed before Push, which runs the step at once. An end event without a
    // begin finds it empty and pushes nothing.
    m_Entities.clear();
    m_OldPositions.clear();
    m_Taken = false;
    if (moved)
        m_History.Push(std::make_unique<cMoveEntityStep>(entities, newPositions, oldPositions));
}
