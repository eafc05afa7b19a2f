// A row of entities along a chain: fence panels, posts, sandbags, anything made from an entity
// template. Each element spans the straight distance (in space, over the terrain) between two points of
// the path one element size apart and is turned so that its longest side follows the path. The fence
// remembers what it built, in memory and as a stored "|"-joined list of identifiers, so that the next
// regeneration, also after a reload, removes them first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Source/Game/Entities/LinearGenerator.h"
#include "Source/Game/Entities/RoadGenerator.h"

struct tFenceDescriptor
{
    std::string Name;
    tVec3 Size{1.0f, 1.0f, 1.0f};
};

class cGeneratorFence : public cGeneratorAction
{
public:
    // A search that has not settled after this many steps fails like one that passes the piece's end.
    static constexpr int32_t kMaxPlacementSteps = 1000;

    // Template data.
    std::vector<tFenceDescriptor> EntityDescriptors;
    tHeightSampler Height;

    std::vector<cQVEntity*> ConstructedEntities;
    std::string ConstructedEntitiesString;

    void Generate() override;
    void Clear() override;
    void PlaceAlongPiece(cSplineCurveVec2& curve, float start, float end);
    // The parameter g > d at which the next element of this size begins; false when the piece ends first.
    bool FindNextPlacement(cSplineCurveVec2& curve, float d, float size, float& next) const;
    cQVEntity* CreateElement(const tFenceDescriptor& descriptor, tVec3 a, tVec3 b);
    void CollectStackedCopies(std::vector<cQVEntity*>& list, const cQVEntity& entity) const;

private:
    float HeightAt(float x, float y) const { return Height ? Height(x, y) : 0.0f; }
};
