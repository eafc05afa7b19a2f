// The gadget manager: every registered bar gadget (hit-point bars and state icons over units) drawn as one
// camera-facing mesh of one material ("DIRT.MAT") and one texture ("GadgetTexture"). Gadget i owns 8 vertices
// (4 of the filled part, 4 of the rest) and 4 triangles; the buffers grow in blocks of 64 gadgets. Only the
// positions are written every frame; colours and texture coordinates only for a gadget that changed or
// blinks. 16-bit indices reach 8192 gadgets, so each further 8192 go into a mesh of their own (one draw
// each). The level owns one through its "GadgetManager" service (InstallGadgetManager). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"

class cBarGadget;

class cGadgetManager : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cGadgetManager)

    static constexpr int32_t kGadgetBlock = 64;
    static constexpr int32_t kVerticesPerGadget = 8;
    static constexpr int32_t kTrianglesPerGadget = 4;
    // As many as 16-bit vertex indices reach.
    static constexpr int32_t kGadgetsPerMesh = 65536 / kVerticesPerGadget;
    static constexpr float kDepthSortBias = -1000.0f;

    cGadgetManager() = default;
    cGadgetManager(const cGadgetManager&) = delete;
    cGadgetManager& operator=(const cGadgetManager&) = delete;
    // Its gadgets are left unregistered.
    ~cGadgetManager() override;

    // The manager gadgets register with: the one put in place (a test's, a tool's), else the running level's.
    static cGadgetManager* GetLevelManager();
    // Null goes back to the level's.
    static void SetLevelManager(cGadgetManager* manager);

    // The texture of every gadget; reaches a mesh that exists at once.
    virtual void SetGadgetTexture(cString name);
    cString GetGadgetTexture() const { return m_TextureName; }
    // Beyond this depth bars grow with it, so they keep their size on the screen; 0 never. Given, it is no
    // longer read from the settings.
    virtual void SetMaxBarDistance(float distance);
    float GetMaxBarDistance() const { return m_MaxBarDistance; }

    // Nothing for null or a gadget registered already.
    void AddGadget(cBarGadget* gadget);
    // Nothing unless the gadget is registered here. The last gadget takes its place.
    void RemoveGadget(cBarGadget* gadget);

    // Once a frame before the scene is drawn: from the running level's main camera (none: the level's frame).
    void Update();
    void Update(const tMatrix4& cameraWorld);

    int32_t GetGadgetCount() const { return int32_t(m_Gadgets.size()); }
    cBarGadget* GetGadget(int32_t i) const { return m_Gadgets[size_t(i)]; }
    int32_t GetMeshCount() const { return int32_t(m_Meshes.size()); }
    cTModel* GetMesh(int32_t i) const { return m_Meshes[size_t(i)].Model.Get(); }
    // The gadgets the mesh's buffers hold room for.
    int32_t GetMeshCapacity(int32_t i) const { return m_Meshes[size_t(i)].Capacity; }
    const tRefPtr<cTMaterial>& GetMaterial() const { return m_Material; }
    // The gadgets whose colours and texture coordinates the last Update wrote.
    int32_t GetGadgetsRewritten() const { return m_Rewritten; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    struct tMesh
    {
        tRefPtr<cTModel> Model;
        int32_t Capacity = 0;
    };

    tRefPtr<cTTexture> FindTexture() const;
    void PrepareMaterial();
    // Room in its mesh for gadget `index`, the mesh made when missing.
    void MakeRoom(int32_t index);
    void SetDrawnRange(tMesh& mesh, int32_t gadgets);
    void WriteLook(int32_t index, float guiTime, tColor* colours, tVec2* uvs);
    // The gadgets [begin, end) of one mesh: all of them, or those not up to date.
    void WriteLooks(int32_t begin, int32_t end, float guiTime, bool all);
    void ReleaseMeshesAbove(int32_t gadgets);

    cString m_TextureName;
    float m_MaxBarDistance = 40.0f;
    bool m_SettingRead = false;
    tRefPtr<cTMaterial> m_Material;
    std::vector<tMesh> m_Meshes;
    std::vector<cBarGadget*> m_Gadgets;
    tMatrix4 m_View = tMatrix4::Identity;
    int32_t m_Rewritten = 0;
};

// The level's "GadgetManager" service is this manager from now on.
void InstallGadgetManager();
