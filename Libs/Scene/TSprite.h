// cTSprite: a screen-space picture drawn with its own material. Interface code sets the position,
// size, source rectangle and colour and calls Draw in every frame in which the sprite appears; Draw
// hands it to the renderer's SubmitSprite. Every sprite is made with a material of its own named
// "SPRITE.MAT" and is named "Sprite%d" from a counter that runs for the whole program (numbers are
// never reused). Counted; its material goes with its last reference.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TObject.h"

class cTMaterial;

struct tSpriteRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
};

class cTSprite : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTSprite)

    static constexpr const char* kMaterialName = "SPRITE.MAT";

    cTSprite();
    ~cTSprite() override;

    // A new sprite (fresh name and number, as any) that shares this sprite's material and takes its
    // name; position, size, rectangle, colour and the render values keep their defaults.
    tRefPtr<cTObject> Clone() override;

    void Draw();

    const tRefPtr<cTMaterial>& GetMaterial() const { return m_Material; }
    void SetMaterial(const tRefPtr<cTMaterial>& material);

    uint32_t m_Color = 0xFFFFFFFFu; // 0xAARRGGBB, multiplied with the picture
    tVec2 m_Position = tVec2::Zero; // top-left corner on the screen
    // A multiple of the pixel size of the material's first texture; the plain values without one.
    tVec2 m_Size = tVec2::One;
    tSpriteRect m_SourceRect; // in texture coordinates
    float m_RenderParam = 0.0f; // the depth: below 0 drawn behind the scene, else in front of it
    float m_Rotation = 0.0f;    // degrees, counter-clockwise on the screen
    uint32_t m_RenderWord = 0;  // likewise

private:
    tRefPtr<cTMaterial> m_Material;
};
