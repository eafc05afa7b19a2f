/*
 * Keeps the done and undone steps in one array split by a cursor, and moves that cursor as steps
 * are pushed, undone and redone. After each move an optional report function, shared by all
 * stacks, hears of it. The entity steps walk their references, resolve each to a living entity and
 * leave the actual change to the derived class.
 */
#include "Libs/Editor/Frame/UndoHistory.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"

namespace
{
std::function<void(const char*, const cUndoStep&)>& UndoHistoryReport()
{
    // A local static is built on first use, so the report can be set or read at any point of the
    // program's start.
    static std::function<void(const char*, const cUndoStep&)> report;
    return report;
}

void TellUndoHistory(const char* what, const cUndoStep& step)
{
    if (UndoHistoryReport())
        UndoHistoryReport()(what, step);
}
} // namespace

void cUndoStack::SetReport(std::function<void(const char* what, const cUndoStep& step)> report)
{
    UndoHistoryReport() = std::move(report);
}

cUndoStack::~cUndoStack()
{
    for (cUndoStep* step : m_Steps)
        delete step;
}

bool cUndoStack::Push(std::unique_ptr<cUndoStep> step)
{
    if (!step)
        return false;
    // Which undone step goes first does not matter: all of them go.
    while (m_Cursor < m_Steps.GetCount())
    {
        // The swap refills the index at the cursor, so the same index is deleted until the count
        // falls to it: with five steps and the cursor at 2, index 2 is deleted three times.
        delete m_Steps[m_Cursor];
        m_Steps.RemoveAtSwap(m_Cursor);
    }
    // The stack owns the step from here and keeps it, counted as done, even when its Do answers
    // false.
    cUndoStep* pushed = step.release();
    m_Steps.Add(pushed);
    m_Cursor = m_Steps.GetCount();
    const bool done = pushed->Do();
    TellUndoHistory("done", *pushed);
    return done;
}

void cUndoStack::Undo()
{
    if (m_Cursor <= 0)
        return;
    // Undo moves the cursor before the step runs and Redo after, so in both the cursor stands on
    // the step that is running.
    --m_Cursor;
    m_Steps[m_Cursor]->Undo();
    TellUndoHistory("undone", *m_Steps[m_Cursor]);
}

void cUndoStack::Redo()
{
    if (m_Cursor >= m_Steps.GetCount())
        return;
    m_Steps[m_Cursor]->Do();
    ++m_Cursor;
    TellUndoHistory("redone", *m_Steps[m_Cursor - 1]);
}

cUndoStep* cUndoStack::GetUndoStep() const
{
    return m_Cursor > 0 ? m_Steps[m_Cursor - 1] : nullptr;
}

cUndoStep* cUndoStack::GetRedoStep() const
{
    return m_Cursor < m_Steps.GetCount() ? m_Steps[m_Cursor] : nullptr;
}

cEntityUndoRef::cEntityUndoRef(cEntity* entity) : m_Entity(entity)
{
    // Copied while the entity lives, since the name is the only way back to it later.
    if (entity != nullptr)
        m_StringId = entity->GetStringID();
}

cEntity* cEntityUndoRef::GetEntity() const
{
    return static_cast<cEntity*>(m_Entity.Get());
}

cEntity* ResolveEntityRef(const cEntityUndoRef& reference)
{
    if (cEntity* entity = reference.GetEntity())
        return entity;
    const cWorld* world = cWorld::GetCurrent();
    if (world == nullptr || world->GetRegistry() == nullptr || reference.GetStringID().IsEmpty())
        return nullptr;
    return world->GetRegistry()->FindByStringID(reference.GetStringID());
}

cEntitiesUndoStep::cEntitiesUndoStep(const tArray<cEntity*>& entities)
{
    // A null entity still gets a reference, so the indices keep matching the value arrays of the
    // derived step.
    m_Entities.reserve(size_t(entities.GetCount()));
    for (cEntity* entity : entities)
        m_Entities.push_back(std::make_unique<cEntityUndoRef>(entity));
}

bool cEntitiesUndoStep::Do()
{
    cUndoStep::Do();
    for (size_t i = 0; i < m_Entities.size(); ++i)
    {
        if (cEntity* entity = ResolveEntityRef(*m_Entities[i]))
            ApplyNewState(*entity, int32_t(i));
    }
    return true;
}

void cEntitiesUndoStep::Undo()
{
    cUndoStep::Undo();
    for (size_t i = 0; i < m_Entities.size(); ++i)
    {
        if (cEntity* entity = ResolveEntityRef(*m_Entities[i]))
            ApplyOldState(*entity, int32_t(i));
    }
}
