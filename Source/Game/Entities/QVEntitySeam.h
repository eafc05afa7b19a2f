// The least form of the game entity that areas, composite areas and generator nodes need until the game
// entity itself exists: a sectorized engine entity (so level files hold it and the world registers it)
// with a team, a position with a world matrix that it keeps itself (an entity without a model has one
// too), the unit flags the area queries filter on and the passengers a vehicle carries; and its template
// cQVEntityBase. The world's sector grid, camera, names and message router are reached through
// cAreaWorld: tests fill the plain one by hand, the engine world answers through cEngineAreaWorld.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Libs/Engine/SectorizedEntity.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"

class cQVEntityBase : public cSectorizedEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cQVEntityBase)
};

class cQVEntity : public cSectorizedEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cQVEntity)

    cQVEntity() = default;
    cQVEntity(const cQVEntity&) = delete;
    cQVEntity& operator=(const cQVEntity&) = delete;

    // The identifier as the entity code compares it (lower case, as the engine keeps it).
    std::string GetStringID() const { return cIdentifiedObject::GetStringID().GetText(); }
    using cSectorizedEntity::SetStringID;
    void SetStringID(const std::string& id) { SetStringID(cString(id.c_str())); }
    void SetStringID(const char* id) { SetStringID(cString(id)); }
    std::string GetEntityBaseNameText() const { return GetEntityBaseName().GetText(); }

    int32_t GetTeam() const { return m_Team; }
    virtual void SetTeam(int32_t team) { m_Team = team; }

    const tVec3& GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3& p);
    // The world matrix of the entity: rotation and scale in rows 0 to 2, the position in row 3.
    const tMatrix4& GetWorldMatrix() const { return m_World; }
    using cSectorizedEntity::SetTransform;
    virtual void SetTransform(const tMatrix4& world);

    // The engine's position and rotation setters keep the entity's own copy in step.
    void SetPos(tVec3 position) override;
    tVec3 GetPos() override { return m_Position; }
    void SetRot(tQuat rotation) override;
    void SetScale(tVec3 scale) override;
    // A model loaded after the entity was placed takes the entity's place.
    void OnModelLoaded() override;

    float BoundingRadius = 0.0f;
    // Unit flags: an entity counts as a unit only when IsUnit is set.
    bool IsUnit = false;
    bool Alive = true;
    bool IsMountedSoldier = false;
    // Units carried by this one (a vehicle's mount points); not owned.
    std::vector<cQVEntity*> Passengers;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t GetTeamValue() const { return m_Team; }
    void WriteRotationRows();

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

// What areas and generators ask of the current world. The plain one keeps what tests give it.
class cAreaWorld
{
public:
    virtual ~cAreaWorld() = default;

    std::vector<cQVEntity*> Entities;
    tVec3 CameraPosition;
    std::function<void(const tAreaMessage&)> PostMessage;
    // Faults found in level data (a ring of links, a missing node).
    std::function<void(const std::string&)> Report;
    // The world is clearing its contents: nothing regenerates.
    bool Clearing = false;

    // Entities within radius of centre, widened by each one's bounding radius (units only).
    virtual void QueryUnitsInRadius(const tVec3& centre, float radius, std::vector<cQVEntity*>& out) const;
    // Every entity whose position lies in the box.
    virtual void QueryBox(const tVec3& lo, const tVec3& hi, std::vector<cQVEntity*>& out) const;
    virtual tVec3 GetCameraPosition() const { return CameraPosition; }
    virtual bool IsClearing() const { return Clearing; }
    virtual void Post(const tAreaMessage& message) const
    {
        if (PostMessage)
            PostMessage(message);
    }
    virtual void ReportFault(const std::string& text) const
    {
        if (Report)
            Report(text);
    }
    // Identifiers compare as the engine keeps them, in small letters.
    virtual cQVEntity* FindByName(const std::string& name) const;
    // Every game entity of the world.
    virtual void AllEntities(std::vector<cQVEntity*>& out) const { out.insert(out.end(), Entities.begin(), Entities.end()); }
    // Entities the world owns (made by generators from a template): created unstarted.
    virtual cQVEntity* CreateEntity(const std::string& baseName);
    // Gives the entity its identifier and starts it in the world.
    virtual void StartEntity(cQVEntity* entity, const std::string& id) { entity->SetStringID(id); }
    virtual bool DestroyEntity(cQVEntity* entity);
    // The template name followed by a number that names no entity: the first free one from where the
    // last name of that template was taken (or given back by ForgetName), so each name costs about one
    // look-up however many the template already has.
    virtual std::string NextFreeName(const std::string& baseName);
    // An entity of that identifier is gone: its number may be taken again.
    void ForgetName(const std::string& id);
    // The ground height of the level's height map at a point of the plane; 0 without one.
    virtual float GroundHeight(float, float) const { return 0.0f; }
    std::vector<std::unique_ptr<cQVEntity>> Owned;

protected:
    // Per lower-case template name, the number to try first.
    std::unordered_map<std::string, int32_t> m_NameHints;

public:

    static cAreaWorld* Current();
    static void SetCurrent(cAreaWorld* world);
};
