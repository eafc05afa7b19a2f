// Where the armies of a team begin: a plain entity (not a game entity) made from its template, which lists the
// unit categories that may start there and the team; the placed marker may override the team. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entity.h"
#include "Libs/Engine/EntityBase.h"
#include "Libs/Runtime/Array.h"

class cStartLocationBase : public cEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cStartLocationBase)

    // Category names joined by "|".
    virtual void SetCategories(cString v) { m_Categories = v; }
    virtual void SetTeam(int32_t v) { m_Team = v; }

    cString GetCategories() const { return m_Categories; }
    int32_t GetTeam() const { return m_Team; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_Categories;
    int32_t m_Team = 0;
};

class cStartLocation : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cStartLocation)

    // Negative: the template's team applies.
    virtual void SetTeam(int32_t v) { m_Team = v; }
    int32_t GetTeam() const { return m_Team; }

    // Puts a new army on the map; the list is empty afterwards (not yet built: the entities stay the caller's).
    static void PlaceEntities(tArray<cEntity*>& entities) { entities.SetCount(0); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Team = -1;
};
