// cWheelTrackManager: the marks vehicles leave on the ground. Marks are textured squares kept in one
// ring pool of MaxMarkNumber records; each SectorSize sector of the level draws its marks of one
// texture as one mesh. When the pool is full the oldest marks are reused, and the oldest
// FadeOutPercent of them fade towards invisibility. A mark takes the fog of war under it, and the
// sectors the fog of war announces as changed are re-coloured at the next update.
//
// Meshes name their marks by pool slot, never by address, so re-initialising the pool leaves nothing
// pointing into freed storage. Init listens for the fog of war's changed-sector message and hands the
// first cells of its sectors to OnFOWSectorsChanged. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"

class cRoutedMessage;
class cTerrainMap;

class cWheelTrackManager : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cWheelTrackManager)

    static constexpr int32_t kRemovedQuad = 666666;
    static constexpr int32_t kQuadStep = 64;
    static constexpr float kSortOffset = 15000.0f;

    struct tMark
    {
        tVec3 Position;
        tVec3 Size;
        tRefPtr<cTTexture> Texture;
        int32_t MeshIndex = -1;
        int32_t SectorIndex = -1;
        int32_t QuadIndex = kRemovedQuad;
        float Fade = 1.0f;
        float FogBrightness = 1.0f;
    };

    // One texture's marks in one sector: the model and, per square, its pool slot and its corners.
    struct tMeshEntry
    {
        tRefPtr<cTModel> Model;
        tRefPtr<cTTexture> Texture;
        tArray<int32_t> Marks;
        tArray<tVec3> Corners;    // four per square
        tArray<uint32_t> Colours; // four per square
        int32_t Capacity = 0;     // squares the model's buffers hold
        bool Dirty = false;
    };

    struct tSector
    {
        tArray<tMeshEntry> Meshes;
        bool HoldsMarks = false;
        bool NotQueued = true;
    };

    cWheelTrackManager() = default;
    ~cWheelTrackManager() override = default;
    cWheelTrackManager(const cWheelTrackManager&) = delete;
    cWheelTrackManager& operator=(const cWheelTrackManager&) = delete;

    virtual void SetMaxMarkNumber(int32_t value) { m_MaxMarkNumber = value; }
    virtual void SetFadeOutPercent(int32_t value) { m_FadeOutPercent = value; }
    virtual void SetSectorSize(float value) { m_SectorSize = value; }
    int32_t GetMaxMarkNumber() const { return m_MaxMarkNumber; }
    int32_t GetFadeOutPercent() const { return m_FadeOutPercent; }
    float GetSectorSize() const { return m_SectorSize; }

    void Init();
    void AddMark(const tVec3& position, const tVec3& size, const tRefPtr<cTTexture>& texture);
    void Update();
    // The first cells (x, y) of the fog-of-war sectors that changed.
    void OnFOWSectorsChanged(const tArray<tVec2>& firstCells);

    void ProcessPendingMarks();
    void RefreshSectorFog(int32_t sectorIndex);

    int32_t GetSectorsX() const { return m_SectorsX; }
    int32_t GetSectorsY() const { return m_SectorsY; }
    int32_t GetRingPosition() const { return m_RingPosition; }
    const tArray<tMark>& GetPool() const { return m_Pool; }
    const tArray<tMark>& GetPending() const { return m_Pending; }
    const tArray<tSector>& GetSectors() const { return m_Sectors; }
    const tArray<int32_t>& GetActiveSectors() const { return m_ActiveSectors; }
    const tArray<int32_t>& GetFogQueue() const { return m_FogQueue; }
    void SetMarkFade(int32_t slot, float t);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // The fog of war's changed-sector message.
    void OnFOWMessage(cRoutedMessage* message);
    int32_t SectorOf(float x, float y) const;
    int32_t PoolLimit() const { return m_MaxMarkNumber > 0 ? m_MaxMarkNumber : 0; }
    void InsertMark(const tMark& pending);
    void RemoveMark(int32_t slot);
    void WriteQuad(tMeshEntry& entry, int32_t quad, tMark& mark);
    void SetQuadAlpha(tMeshEntry& entry, int32_t quad, uint32_t alpha);
    // Alpha of a mark from the fog under it (255 without fog maps); sets its fog brightness.
    uint32_t FogAlpha(tMark& mark) const;
    void CreateMesh(tMeshEntry& entry, const tRefPtr<cTTexture>& texture);
    void UploadMesh(tMeshEntry& entry);

    int32_t m_MaxMarkNumber = 500;
    int32_t m_FadeOutPercent = 10;
    float m_SectorSize = 16.0f;
    int32_t m_SectorsX = 0;
    int32_t m_SectorsY = 0;
    int32_t m_RingPosition = 0;
    tArray<tMark> m_Pending;
    tArray<tMark> m_Pool;
    tArray<tSector> m_Sectors;
    tArray<int32_t> m_ActiveSectors;
    tArray<int32_t> m_FogQueue;
    const cTerrainMap* m_ExploredMap = nullptr;
    const cTerrainMap* m_CurrentMap = nullptr;
};
