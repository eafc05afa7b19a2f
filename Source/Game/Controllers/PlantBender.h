// Plants that sway in the level's wind. When it binds, the plant bender makes every model of the owner's
// model (except the rigid "PF_" parts) a skinned mesh of two bones: a root bone that stays and a bend bone
// that leans the plant, each vertex following the bend bone by the square of its height in the plant. Each
// frame the plant is on screen it leans the bend bones towards the weather's wind, sampled at a phase that
// depends on the plant's X, so neighbours sway out of step. No timer: the owner's display update drives it.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TSkin.h"
#include "Source/Game/Controllers/Controller.h"

class cWeather;

class cPlantBenderBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cPlantBenderBase)
};

class cPlantBender : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cPlantBender)

    // One bent model with its two bones.
    struct cPlant
    {
        tRefPtr<cTBone> RootBone;
        tRefPtr<cTBone> BendBone;
        tRefPtr<cTModel> Model;
    };

    cPlantBender() { Reset(); }

    // The start, then the bones and skins (once).
    void Start() override;
    // The wind bend, each frame the plant is on screen.
    void ComponentHook() override;
    void Reset() override;
    // Builds the bones and skins; nothing while plants exist.
    void BindToOwner() override;

    virtual void SetActive(bool value) { m_Active = value; }
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void PlantHook() {}

    bool GetActive() const { return m_Active; }
    const tArray<cPlant>& GetPlants() const { return m_Plants; }

    // The bend for a wind sample w of strength s: rows (u x -Y, u x row 0, u), u the unit (s w.x, s w.y, 1).
    static tMatrix4 BendMatrix(float strength, const tVec3& wind);
    // The weather the bend reads; the running level's when none is set (tests set their own).
    static void SetWeatherOverride(cWeather* weather);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    bool m_Active = true;
    tArray<cPlant> m_Plants{1};
};
