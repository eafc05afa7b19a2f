// A flat picture laid on the ground (cDecal) and its template: its model is a mesh built from the level's
// height map so the picture follows the terrain. Decals made during play join the recycler's "REC_Decals".
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Terrain/FOWManager.h"

class cTerrainMap;
class cTModel;
class cTGroup;

class cDecalBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cDecalBase)

    // Covers 4 x 4 units: the mesh spans the position plus and minus the x scale.
    cDecalBase() { cEntityBase::SetScale(tVec3(2.0f, 2.0f, 1.0f)); }

    virtual void SetTexture(cString v) { m_Texture = v; }
    virtual void SetDisappearAfter(float v) { m_DisappearAfter = v; }
    virtual void SetRandomRot(bool v) { m_RandomRot = v; }

    cString GetTexture() const { return m_Texture; }
    float GetDisappearAfter() const { return m_DisappearAfter; }
    bool GetRandomRot() const { return m_RandomRot; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_Texture;
    float m_DisappearAfter = 0.0f;
    bool m_RandomRot = true;
};

// The ground mesh of a decal: one vertex per height-map grid point under the square from the centre minus
// to plus the half size, in world units, 5 cm above the ground; two triangles per grid cell.
struct tDecalGrid
{
    int32_t I0 = 0, J0 = 0;
    int32_t Columns = 0, Rows = 0;
    float Fx = 0.0f, Fy = 0.0f;
    std::vector<tVec3> Positions;
    std::vector<tVec3> Normals; // unit length, up from the ground's slope there
    std::vector<tVec2> TexCoords;
    std::vector<uint16_t> Indices;
};

// The most vertices a ground mesh may have: its triangles index them with 16 bits.
inline constexpr int64_t kMaxDecalVertices = 65535;

// Fills the grid for a decal at centre turned by angle about the vertical; false with the reason when the
// decal would need more vertices than 16-bit indices reach, or the height map has no usable cells.
bool BuildDecalGrid(const tVec3& centre, float halfSize, float angle, const cTerrainMap& heights, tDecalGrid& out,
                    std::string* reason);

class cDecal;

// How the fog of war sees a decal that registered with it: shown once its place is explored and tinted by
// the two fog maps at every pass, as decals are.
class cDecalFogEntry final : public cFOWEntity
{
public:
    explicit cDecalFogEntry(cDecal& decal) : m_Decal(decal) {}
    bool IsDecal() override { return true; }
    bool HasSceneNode() override;
    tVec3 GetCachedPosition() override;
    // The decal is flat: its place alone.
    bool GetLocalBox(tVec3&, tVec3&) override { return false; }
    tVec3 LocalToWorld(const tVec3& point) override { return point; }
    void SetVisible(bool visible) override;
    void SetColorLayer(int32_t layer, uint32_t argb) override;

private:
    cDecal& m_Decal;
};

// Rebuilds its ground mesh on every move, turn, scale and height change under it once started.
class cDecal : public cQVEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cDecal)

    cDecal();
    // Leaves the height map's change event and releases the mesh.
    ~cDecal() override;
    cDecal(const cDecal&) = delete;
    cDecal& operator=(const cDecal&) = delete;

    // The start: a random turn when the template asks for one, the mesh, listening to height changes, and
    // the recycler's "REC_Decals" for decals made during play.
    void NotifyComponents() override;
    // A decal read from a game under way keeps the turn it was saved with.
    void OnGameResumed() override;
    void SetRot(tQuat rotation) override;
    void SetScale(tVec3 scale) override;
    void SetPosition(const tVec3& p) override;
    void SetTransform(const tMatrix4& world) override;
    using cQVEntity::SetTransform;

    void BuildGroundMesh();
    void ReleaseGroundMesh();
    // The height map announced a change of a rectangle of its cells.
    void OnHeightMapChanged();

    bool IsStarted() const { return m_DecalStarted; }
    // The decal's entry in the fog of war: null unless the world had its fog of war when the decal started.
    cFOWEntity* GetFogEntry() { return m_FogRegistered ? &m_FogEntry : nullptr; }
    cTModel* GetGroundMesh() const { return m_GroundMesh.Get(); }
    const tDecalGrid& GetGrid() const { return m_Grid; }
    // Ground meshes built by every decal of the process.
    static int64_t GetBuiltMeshCount() { return s_BuiltMeshes; }

protected:
    // The rebuild after a change of place, turn or scale, once started.
    void RebuildIfStarted();

private:
    cDecalBase* GetDecalBase() const { return dynamic_cast<cDecalBase*>(GetEntityBase()); }
    void StopListening();

    bool m_DecalStarted = false;
    bool m_Resuming = false;
    tRefPtr<cTModel> m_GroundMesh;
    // The node the mesh hangs under when the decal has no model of its own.
    tRefPtr<cTGroup> m_OwnNode;
    tDecalGrid m_Grid;
    cTerrainMap* m_ListenedMap = nullptr;
    cDecalFogEntry m_FogEntry{*this};
    bool m_FogRegistered = false;
    static inline int64_t s_BuiltMeshes = 0;
};
