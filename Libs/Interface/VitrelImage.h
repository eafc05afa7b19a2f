// A picture ("Image"): one of its listed pictures, or a sprite, texture or file given by a screen, drawn
// as a screen sprite at its own position and stretched over its first rectangle. The listed pictures'
// sprites exist only while the widget is active.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/TObject.h"

class cTSprite;
class cTTexture;

class cVitrelImage : public cVitrelWidget
{
public:
    static constexpr const char* kOwnMaterialName = "IMAGE.MAT";
    static constexpr const char* kPictureMaterialName = "SPRITE.MAT";

    cVitrelImage(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelImage() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void ReleaseResources() override;
    void Draw() override;
    virtual void SetColor(uint32_t argb) { m_Color = argb; }
    virtual uint32_t& GetColor() { return m_Color; }
    virtual tRefPtr<cTSprite> GetSprite(const cString& name) const;

    // An unknown name selects position 0.
    void SetImageName(const cString& name);
    void SetImageIndex(int32_t index);
    void SetImageSprite(const tRefPtr<cTSprite>& sprite);
    void SetImageTexture(const tRefPtr<cTTexture>& texture);
    void SetImageFile(const cString& file);
    // Moves the picture only, converted as a rectangle's corner.
    void SetWidgetPos(float x, float y);
    void CreateOwnSprite();
    // The group's offset, added to the position already converted.
    void MoveImagePos(const tVec2& offset) { m_ImagePos = m_ImagePos + offset; }

    const tVec2& GetImagePos() const { return m_ImagePos; }
    int32_t GetPictureCount() const { return m_PictureCount; }
    const cString& GetPictureName(int32_t i) const { return m_Pictures[size_t(i)].first; }
    const cString& GetPictureFile(int32_t i) const { return m_Pictures[size_t(i)].second; }
    int32_t GetPictureIndex() const { return m_PictureIndex; }
    bool IsLoaded() const { return m_Loaded; }
    const tRefPtr<cTSprite>& GetCurrentSprite() const { return m_CurrentSprite; }

private:
    // Name-indexed pairs in order (7 buckets); a name finds its first pair.
    template <typename TValue>
    struct tNamedList
    {
        std::vector<std::pair<cString, TValue>> Items;
        tStringHashMap<int32_t> Index{7};
        void Add(const cString& name, TValue value);
        int32_t Find(const cString& name) const;
        void Clear();
    };
    void DropPictures();
    void PutTexture(const tRefPtr<cTTexture>& texture);

    tVec2 m_ImagePos = tVec2::Zero;
    tNamedList<tRefPtr<cTSprite>> m_SpriteCache;
    std::vector<std::pair<cString, cString>> m_Pictures;
    tStringHashMap<int32_t> m_PictureIndexByName{7};
    int32_t m_PictureCount = 0;
    tRefPtr<cTSprite> m_CurrentSprite;
    uint32_t m_Color = 0xFFFFFFFFu;
    int32_t m_PictureIndex = -1;
    bool m_Loaded = false;
};
