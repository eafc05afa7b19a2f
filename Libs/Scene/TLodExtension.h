// The extensions the model loader gives to models: cTLODExtension switches a model between levels of
// detail (each a table of triangle sections, with an edge list, over the same vertices) by its
// distance to the camera; cTGlowExtension makes a model a view-dependent halo by recomputing its first
// texture coordinates from the view direction and the normals every frame; cTLimiterExtension is a
// registered class name only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGeometryBuffer.h"

class cTModel;

class cTLODExtension : public cTExtension
{
public:
    QV_DECLARE_DESCRIPTOR(cTLODExtension)

    // The same levels, edge lists and distances; the clone starts at level 0.
    tRefPtr<cTObject> Clone() override;
    void Update() override;
    // Gives the model back level 0.
    void OnDetach() override;
    void OnAttach() override;

    void AddLevel(const tRefPtr<cTTrisetBuffer>& sections, float distance);
    void AddEdgeList(const tRefPtr<cTEdgeBuffer>& edges) { m_EdgeLists.Add(edges.Get()); }

    // The level for detail distance d, searched from the current level: up while the next level's
    // distance is at most d, down while the level's distance is at least d.
    int32_t FindTargetLevel(float d) const;
    int32_t GetLevelCount() const { return m_Levels.GetCount(); }
    int32_t GetCurrentLevel() const { return m_CurrentLevel; }

    tRefPtrArray<cTTrisetBuffer> m_Levels{2};
    tRefPtrArray<cTEdgeBuffer> m_EdgeLists{2};
    tArray<float> m_Distances{2};

private:
    // Makes the level's sections (and edge list) the model's.
    void ApplyLevel(cTModel& model, int32_t level);

    int32_t m_CurrentLevel = 0;
    int32_t m_TargetLevel = 0;
};

class cTGlowExtension : public cTExtension
{
public:
    QV_DECLARE_DESCRIPTOR(cTGlowExtension)

    void Update() override;
    void OnAttach() override;
};

// No object of it is made.
class cTLimiterExtension : public cTExtension
{
public:
    QV_DECLARE_DESCRIPTOR(cTLimiterExtension)
};
