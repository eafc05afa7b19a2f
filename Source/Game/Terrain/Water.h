// cWater: the level's water. Every height-grid cell of terrain type 7 gets a flat quad at the height
// Level; the quads are cut into one engine model per 32 x 32-cell patch under one group, drawn with
// the material "WATER1.MAT". Each frame the visible patches are animated on the "AnimLogic" clock: a
// value-noise swell, two scrolling texture-coordinate sets, and vertex colours whose alpha grows with
// the depth over the terrain (scaled by how far the place is explored) and whose grey falls with it.
//
// The game's rebuild message and the terrain tool's message reach OnBuildMessage and
// OnTerrainToolMessage through the world, which owns the listeners. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"

// The texture a material slot takes for a file name: the one registered under the name with its extension
// replaced by ".", else, or when that is the one in use (so a changed file shows), a fresh one of that name
// asked to load.
tRefPtr<cTTexture> FindOrReloadTexture(const cString& fileName, const tRefPtr<cTTexture>& current);

class cWater : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cWater)

    static constexpr int32_t kPatchCells = 32;
    static constexpr int32_t kWaterType = 7;
    static constexpr uint32_t kReceivesShadows = 0x20;
    static constexpr float kSortOffset = 20000.0f;

    cWater();
    ~cWater() override;
    cWater(const cWater&) = delete;
    cWater& operator=(const cWater&) = delete;

    // Reading clears the built water first; the properties then arrive through their setters.
    void Serialize(cInfArchiveContext& context) override;

    virtual void SetEnable(bool value);
    virtual void SetLevel(float value) { m_Level = value; }
    virtual void SetDepthForAlpha(float value) { m_DepthForAlpha = value; }
    virtual void SetDepthForWhite(float value) { m_DepthForWhite = value; }
    virtual void SetWaveAmplitude(float value) { m_WaveAmplitude = value; }
    virtual void SetWaveScale(tVec3 value) { m_WaveScale = value; }
    virtual void SetWaveSpeed(tVec3 value) { m_WaveSpeed = value; }
    virtual void SetUVOffset(tVec2 value) { m_UVOffset = value; }
    virtual void SetUVScale(tVec2 value) { m_UVScale = value; }
    virtual void SetUVSpeed(tVec2 value) { m_UVSpeed = value; }
    virtual void SetDiffuse(cString name);
    virtual void SetSpecular(cString name);
    virtual void SetSpecularPower(float value) { m_SpecularPower = value; }
    virtual void SetReceiveShadow(bool value);

    bool GetEnable() const { return m_Enable; }
    float GetLevel() const { return m_Level; }
    float GetDepthForAlpha() const { return m_DepthForAlpha; }
    float GetDepthForWhite() const { return m_DepthForWhite; }
    float GetWaveAmplitude() const { return m_WaveAmplitude; }
    tVec3 GetWaveScale() const { return m_WaveScale; }
    tVec3 GetWaveSpeed() const { return m_WaveSpeed; }
    tVec2 GetUVOffset() const { return m_UVOffset; }
    tVec2 GetUVScale() const { return m_UVScale; }
    tVec2 GetUVSpeed() const { return m_UVSpeed; }
    const cString& GetDiffuse() const { return m_Diffuse; }
    const cString& GetSpecular() const { return m_Specular; }
    float GetSpecularPower() const { return m_SpecularPower; }
    bool GetReceiveShadow() const { return m_ReceiveShadow; }

    void Start();
    void Update();
    void SetColour(uint32_t argb);
    // Builds every whole 32 x 32 patch of the height grid; a built water is cleared first, so a
    // second Build never leaves two models over one patch.
    void Build();
    void BuildPatch(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void Clear();
    void AnimateModel(cTModel& model, const tArray<float>& heights);
    void OnBuildMessage();
    void OnTerrainToolMessage();

    // The colour of a vertex at depth over explored fog value.
    uint32_t DepthColor(float depth, float explored) const;
    // The swell's height at a point at clock time t.
    float WaveHeight(float x, float y, float t) const;

    const tArray<tRefPtr<cTModel>>& GetModels() const { return m_Models; }
    const tArray<tArray<float>>& GetHeights() const { return m_Heights; }
    cTGroup* GetGroup() const { return m_Group.Get(); }
    cTMaterial* GetMaterial() const { return m_Material.Get(); }
    float GetClock() const { return m_Clock; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SetTexture(cString& slotName, const cString& name, tRefPtr<cTTexture>& slot, int32_t materialSlot);

    bool m_Enable = false;
    float m_Level = -0.6f;
    float m_DepthForAlpha = 1.2f;
    float m_DepthForWhite = 2.0f;
    float m_WaveAmplitude = 0.5f;
    tVec3 m_WaveScale{0.35f, 0.35f, 0.35f};
    tVec3 m_WaveSpeed{0.5f, 0.2f, 0.2f};
    tVec2 m_UVOffset{0.3f, 0.6f};
    tVec2 m_UVScale{0.05f, 0.05f};
    tVec2 m_UVSpeed{0.1f, 0.1f};
    cString m_Diffuse;
    cString m_Specular;
    float m_SpecularPower = 1.0f;
    bool m_ReceiveShadow = false;

    tRefPtr<cTMaterial> m_Material;
    tRefPtr<cTTexture> m_DiffuseTexture;
    tRefPtr<cTTexture> m_SpecularTexture;
    tRefPtr<cTGroup> m_Group;
    tArray<tRefPtr<cTModel>> m_Models;
    tArray<tArray<float>> m_Heights;
    float m_Clock = 0.0f;
};
