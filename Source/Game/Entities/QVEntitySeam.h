// The least form of the game entity that areas, composite areas and generator nodes need until the game
// entity itself exists: a name, a team, a position with a world matrix, the unit flags the area queries
// filter on and the passengers a vehicle carries. The world's sector grid, camera and message router are
// reached through cAreaWorld, which tests fill by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"

class cQVEntity
{
public:
    virtual ~cQVEntity() = default;

    const std::string& GetStringID() const { return m_StringID; }
    void SetStringID(const std::string& id) { m_StringID = id; }
    int32_t GetTeam() const { return m_Team; }
    void SetTeam(int32_t team) { m_Team = team; }

    const tVec3& GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3& p);
    // The world matrix of the entity's model: rotation and scale in rows 0 to 2, the position in row 3.
    const tMatrix4& GetWorldMatrix() const { return m_World; }
    virtual void SetTransform(const tMatrix4& world);

    float BoundingRadius = 0.0f;
    // The template the entity was made from.
    std::string EntityBaseName;
    // Unit flags: an entity counts as a unit only when IsUnit is set.
    bool IsUnit = false;
    bool Active = true;
    bool Alive = true;
    bool IsMountedSoldier = false;
    // Units carried by this one (a vehicle's mount points); not owned.
    std::vector<cQVEntity*> Passengers;

private:
    std::string m_StringID;
    int32_t m_Team = 0;
    tVec3 m_Position;
    tMatrix4 m_World = tMatrix4::Identity;
};

// A message a composite area posts: the sender, its type and the string parameter.
struct tAreaMessage
{
    const void* Sender = nullptr;
    int32_t Type = 0;
    std::string Parameter;
};

// What areas ask of the current world.
class cAreaWorld
{
public:
    std::vector<cQVEntity*> Entities;
    tVec3 CameraPosition;
    std::function<void(const tAreaMessage&)> PostMessage;
    // Faults found in level data (a ring of links, a missing node).
    std::function<void(const std::string&)> Report;
    // The world is clearing its contents: nothing regenerates.
    bool Clearing = false;
    // Named object groups: the members of the group of a name.
    std::vector<std::pair<std::string, std::vector<cQVEntity*>>> Groups;

    // Entities within radius of centre, widened by each one's bounding radius (units only).
    void QueryUnitsInRadius(const tVec3& centre, float radius, std::vector<cQVEntity*>& out) const;
    // Every entity whose position lies in the box.
    void QueryBox(const tVec3& lo, const tVec3& hi, std::vector<cQVEntity*>& out) const;
    std::vector<cQVEntity*>& Group(const std::string& name);
    cQVEntity* FindByName(const std::string& name) const;
    // Entities the world owns (made by generators): created unstarted, named by the caller.
    cQVEntity* CreateEntity(const std::string& baseName);
    bool DestroyEntity(cQVEntity* entity);
    // The template name followed by the first number that names no entity.
    std::string NextFreeName(const std::string& baseName) const;
    std::vector<std::unique_ptr<cQVEntity>> Owned;

    static cAreaWorld* Current();
    static void SetCurrent(cAreaWorld* world);
};
