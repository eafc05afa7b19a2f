// The movie widget (type "Movie"): plays a film of the engine's video player inside a screen. Each drawn
// frame decodes the next picture into a texture of powers of two and draws it as a sprite, placed by one
// of four modes (0 at "Pos", 1 centred, 2 fitted into the 1024 x 768 screen, 3 the full screen); when
// the film ends it is closed and event 33 fires once. A film plays once. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Runtime/Vector.h"

class cTSprite;
class cTTexture;
struct tVideoHandle;
class cVideoPlayer;

inline constexpr int32_t kVitrelMovieEnded = 33;

class cVitrelMovie : public cVitrelWidget
{
public:
    static constexpr const char* kTextureName = "!!! Movie player created bitmap";
    static constexpr const char* kMaterialName = "FONT.MAT";

    cVitrelMovie(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelMovie() override;

    // Closes the open film first; false when the player cannot open the file or its picture has no
    // size (nothing is shown then).
    bool Open(const cString& file, int32_t mode);
    // Closes the open film, if any, and lets the sprite go.
    void Stop();
    void Draw() override;

    bool IsPlaying() const { return m_Movie != nullptr; }
    const tVec2& GetScreenPosition() const { return m_ScreenPosition; }
    const tVec2& GetScale() const { return m_Scale; }
    int32_t GetTextureWidth() const { return m_TextureWidth; }
    int32_t GetTextureHeight() const { return m_TextureHeight; }
    int32_t GetPitch() const { return m_Pitch; }
    const tRefPtr<cTSprite>& GetSprite() const { return m_Sprite; }
    const tRefPtr<cTTexture>& GetTexture() const { return m_Texture; }
    // The smallest power of two not below size (1 for 1 or less).
    static int32_t PowerOfTwoAtLeast(int32_t size);
    // The player films are opened with (the process's unless a test hands another; null restores it).
    static void SetPlayer(cVideoPlayer* player);

private:
    void Place(int32_t mode, float w, float h);

    tVec2 m_Position = tVec2::Zero;
    tVec2 m_Size = tVec2::Zero;
    tVec2 m_ScreenPosition = tVec2::Zero;
    tVec2 m_Scale = tVec2::One;
    tRefPtr<cTSprite> m_Sprite;
    tRefPtr<cTTexture> m_Texture;
    int32_t m_TextureWidth = 0;
    int32_t m_TextureHeight = 0;
    int32_t m_Pitch = 0;
    int32_t m_MovieWidth = 0;
    int32_t m_MovieHeight = 0;
    tVideoHandle* m_Movie = nullptr;
};
