#include "Libs/Scene/TSprite.h"

#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TRender.h"

QV_DEFINE_DESCRIPTOR(cTSprite, cTObject, Creatable)

namespace
{
// The numbers of "Sprite%d" run for the whole program; a program's exit list starts them again, so
// each run (and each test, which ends with the exit list) begins at Sprite0.
int32_t s_NextSpriteNumber = 0;
bool s_CounterResetRegistered = false;

void ResetSpriteCounter()
{
    s_NextSpriteNumber = 0;
    s_CounterResetRegistered = false;
}

int32_t TakeSpriteNumber()
{
    if (!s_CounterResetRegistered)
    {
        s_CounterResetRegistered = true;
        RegisterAtExit(&ResetSpriteCounter);
    }
    return s_NextSpriteNumber++;
}
} // namespace

cTSprite::cTSprite()
{
    m_Material = new cTMaterial();
    m_Material->Register();
    m_Material->SetName(kMaterialName);
    m_Material->RequestLoad(1);
    cString name;
    name.Format("Sprite%d", TakeSpriteNumber());
    SetName(name);
}

cTSprite::~cTSprite() = default;

tRefPtr<cTObject> cTSprite::Clone()
{
    if (GetState() == kRequestFromFile)
        return nullptr;
    tRefPtr<cTSprite> clone = new cTSprite();
    clone->Register();
    clone->m_Material = m_Material;
    InitClone(*clone);
    return clone;
}

void cTSprite::Draw()
{
    if (g_Render != nullptr)
        g_Render->SubmitSprite(tRefPtr<cTSprite>(this));
}

void cTSprite::SetMaterial(const tRefPtr<cTMaterial>& material)
{
    m_Material = material;
}
