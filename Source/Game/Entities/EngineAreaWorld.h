// The current engine world as areas and generators see it: the game entities of its registry, names by
// its identifier index, new entities from the template holder, the camera of its controller, the ground
// of the level's "HeightMap", messages through the message router and faults on the debugger output.
// cAreaWorld::Current() answers with it while an engine world exists and no other world was installed.
#pragma once

#include "Source/Game/Entities/AreaWorld.h"

class cEngineAreaWorld : public cAreaWorld
{
public:
    cEngineAreaWorld() = default;
    cEngineAreaWorld(const cEngineAreaWorld&) = delete;
    cEngineAreaWorld& operator=(const cEngineAreaWorld&) = delete;
    ~cEngineAreaWorld() override;

    void QueryUnitsInRadius(const tVec3& centre, float radius, std::vector<cQVEntity*>& out) const override;
    void QueryBox(const tVec3& lo, const tVec3& hi, std::vector<cQVEntity*>& out) const override;
    tVec3 GetCameraPosition() const override;
    bool IsClearing() const override;
    void Post(const tAreaMessage& message) const override;
    void ReportFault(const std::string& text) const override;
    cQVEntity* FindByName(const std::string& name) const override;
    void AllEntities(std::vector<cQVEntity*>& out) const override;
    // Null when the template is missing or makes no game entity.
    cQVEntity* CreateEntity(const std::string& baseName) override;
    void StartEntity(cQVEntity* entity, const std::string& id) override;
    bool DestroyEntity(cQVEntity* entity) override;
    float GroundHeight(float x, float y) const override;
    // A level's names start afresh once the world has destroyed its entities.
    std::string NextFreeName(const std::string& baseName) override;

    // The one engine-backed world; made on first use.
    static cEngineAreaWorld& Get();

private:
    class cNameReset;
    cNameReset* m_NameReset = nullptr;
};
