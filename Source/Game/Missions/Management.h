// The army screens' data: a unit template's management component (price, role, its two pictures and eight
// management factors) with its runtime twin that marks a managed unit, the shown texts of weapon and armour
// levels ("Inf/levels.inf") and the full scales of the unit panels' bars ("Inf/maxvalues.inf"). Main thread
// only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Entities/GameObjectSeams.h"

inline constexpr const char* kManagementPictureFilter = "Bitmap Files (*.tga)|*.tga; *.tga|All Files (*.*)|*.*||";
inline constexpr const char* kLevelTextsFile = "Inf/levels.inf";
inline constexpr const char* kMaxValuesFile = "Inf/maxvalues.inf";

enum eManagementType : int32_t
{
    kManagementNormal = 0,
    kManagementAirStrike = 1,
    kManagementArtillery = 2,
    kManagementRecon = 3,
};

class cManagementBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cManagementBase)

    cManagementBase() = default;
    ~cManagementBase() override;
    cManagementBase(const cManagementBase&) = delete;
    cManagementBase& operator=(const cManagementBase&) = delete;

    // Attached to its template, a picture already set becomes the template's picture.
    void SetEntityBase(cEntityBase* entityBase) override;
    // Stored; a non-empty picture is handed to the owning template's picture too.
    virtual void SetPicture(cString picture);
    virtual void SetRendered(cString rendered) { m_Rendered = rendered; }
    virtual void SetValue(int32_t value) { m_Value = value; }
    virtual void SetType(int32_t type) { m_Type = type; }
    virtual void SetManHP(float v) { m_Factors[0] = v; }
    virtual void SetManSpeed(float v) { m_Factors[1] = v; }
    virtual void SetManDetection(float v) { m_Factors[2] = v; }
    virtual void SetManArmor(float v) { m_Factors[3] = v; }
    virtual void SetManPrimaryAccuracy(float v) { m_Factors[4] = v; }
    virtual void SetManPrimaryDamage(float v) { m_Factors[5] = v; }
    virtual void SetManSecondaryAccuracy(float v) { m_Factors[6] = v; }
    virtual void SetManSecondaryDamage(float v) { m_Factors[7] = v; }

    const cString& GetPicture() const { return m_Picture; }
    const cString& GetRendered() const { return m_Rendered; }
    int32_t GetValue() const { return m_Value; }
    int32_t GetType() const { return m_Type; }
    float GetManHP() const { return m_Factors[0]; }
    float GetManSpeed() const { return m_Factors[1]; }
    float GetManDetection() const { return m_Factors[2]; }
    float GetManArmor() const { return m_Factors[3]; }
    float GetManPrimaryAccuracy() const { return m_Factors[4]; }
    float GetManPrimaryDamage() const { return m_Factors[5]; }
    float GetManSecondaryAccuracy() const { return m_Factors[6]; }
    float GetManSecondaryDamage() const { return m_Factors[7]; }

    // The picture's texture, then the rendered one, each found among the textures or made and asked to load
    // (its name the path without the extension, then "."); one already held is kept.
    void LoadImages();
    void UnloadImages();
    cTTexture* GetPictureTexture() const { return m_PictureTexture.Get(); }
    cTTexture* GetRenderedTexture() const { return m_RenderedTexture.Get(); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void HandPictureToTemplate();

    cString m_Picture;
    cString m_Rendered;
    int32_t m_Value = 1;
    int32_t m_Type = kManagementNormal;
    float m_Factors[8] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    tRefPtr<cTTexture> m_PictureTexture;
    tRefPtr<cTTexture> m_RenderedTexture;
};

// Marks its entity as a managed unit; the data stays on the template.
class cManagement : public cComponent, public cManagementComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cManagement)

    int32_t GetManagementType() const override;
};

// The shown texts of weapon and armour levels, read afresh by each user from "Inf/levels.inf" (sections
// "WeaponLevels" and "ArmorLevels", any letter case; each entry's first value in file order).
class cLevelTexts
{
public:
    cLevelTexts();
    explicit cLevelTexts(const cString& fileName);

    // The text at min(level, count - 1): a level beyond the last shows the last; a level below 0 the first;
    // without texts "".
    cString GetWeaponLevelText(int32_t level) const { return TextAt(m_WeaponTexts, level); }
    cString GetArmorLevelText(int32_t level) const { return TextAt(m_ArmorTexts, level); }
    int32_t GetWeaponLevelCount() const { return m_WeaponTexts.GetCount(); }
    int32_t GetArmorLevelCount() const { return m_ArmorTexts.GetCount(); }

private:
    static cString TextAt(const tArray<cString>& texts, int32_t level);
    tArray<cString> m_WeaponTexts{1};
    tArray<cString> m_ArmorTexts{1};
};

// The full scales of the unit panels' bars.
struct cMaxValues
{
    float SoldierHP = 0.0f;
    float VehicleHP = 0.0f;
    float BuildingHP = 0.0f;
    float Speed = 0.0f;
    float Detection = 0.0f;
    float Damage = 0.0f;
    float Range = 0.0f;

    // How full a bar of the value stands against its scale: a scale of 0 (or none a number holds) is no bar,
    // 0; anything else value / scale.
    static float BarFraction(float value, float scale);
};

// The top-level entries "SoldierHP", "VehicleHP", "BuildingHP", "Speed", "Detection", "Damage", "Range"
// (any letter case), each truncated toward zero; a missing file or key gives 0 for it.
void ReadMaxValues(cMaxValues& values, const cString& fileName = cString(kMaxValuesFile));
