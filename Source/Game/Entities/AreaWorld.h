// What areas and generators ask of the current world: unit queries, the camera, messages, object groups,
// names, the entities generators make, the ground height and reports of faulty level data. Tests fill the
// plain one by hand; the engine world answers through cEngineAreaWorld (EngineAreaWorld.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Source/Game/Entities/QVEntity.h"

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
