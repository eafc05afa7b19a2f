// cMiniMap: the in-game interface's map of the level in the widgets of the screens "MiniMap" (the level's
// picture "MapBGImage", the drawn image "MapImage"), "MiniMapButtonScreen" (the button "MapButton" that
// takes the presses) and "MiniMapClip" (the camera's view frame as a line list). The drawn image is one
// 128 x 128 ARGB texture: the fog of war as black of alpha 255 - seen, a 2 x 2 dot per unit and an
// 8-pixel flag per headquarters, rebuilt over five "AnimLogic" frames. Holding the button moves the level
// camera; the pointers ask it for the level point under the cursor. It also keeps the level's ticks
// (Tick.h): blinking marks placed by scripts and carried by heroes. The map stays off while the level's
// size or the button's size is not positive, so nothing divides by zero; a widget the layout lacks is
// reported once and its part left out (without the button the map stays off). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TObject.h"
#include "Source/Game/Game/HudPanels.h"
#include "Source/UI/Pointer.h"

class cEntity;
class cQVWorld;
class cRoutedMessage;
class cTick;
class cTSprite;
class cTTexture;
class cTViewport;
class cUIMode;
class cVitrelImage;
class cVitrelWidget;

inline constexpr int32_t kMiniMapSide = 128;
inline constexpr uint32_t kMiniMapBlack = 0xFF000000u;
inline constexpr uint32_t kMiniMapWhite = 0xFFFFFFFFu;
// A unit hit or firing within this many game seconds flashes white.
inline constexpr float kMiniMapFlashSeconds = 4.0f;
inline constexpr const char* kMiniMapImageNamePrefix = "!!! Minimap created image: ";
inline constexpr const char* kDefaultTickSprite = "Gfx/GUI/map_tick.";

// The level's orientation on the map, the world's "MiniMapAxisFlip", "MiniMapAxisNegX", "MiniMapAxisNegY".
struct tMiniMapAxes
{
    bool Flip = false;
    bool NegX = false;
    bool NegY = false;
};

// Level points and map units (0..128 each way, v up). The level's centre is the map's centre and its
// longer side spans the map; the axes are exchanged first, then negated, and undone the other way round.
struct tMiniMapFrame
{
    float Width = 0.0f;
    float Height = 0.0f;
    // The larger side; -1 while no level is known.
    float Extent = -1.0f;
    tMiniMapAxes Axes;

    // A level whose sides are not both positive and finite leaves the frame unknown.
    void SetLevelSize(float width, float height);
    bool IsKnown() const { return Extent > 0.0f; }
    tVec2 ToMap(const tVec2& level) const;
    tVec2 ToLevel(const tVec2& map) const;
};

// A least line list of a 2D screen, in the screen's 0..1 units: the clip screen draws its lines as thin
// sprites over its area, each cut to the area.
class cLineList2D
{
public:
    static constexpr int32_t kMaxLines = 15001;
    struct tLine
    {
        tVec2 From;
        tVec2 To;
        uint32_t Colour = 0;
    };

    void Clear() { m_Lines.SetCount(0); }
    // Nothing once the list holds kMaxLines.
    void AddLine(const tVec2& from, const tVec2& to, uint32_t colour);
    int32_t GetCount() const { return m_Lines.GetCount(); }
    const tLine& GetLine(int32_t i) const { return m_Lines[i]; }
    // The part of the line inside 0..1 on both axes; false when none is.
    static bool ClipToUnitSquare(tVec2& from, tVec2& to);
    // Draws every line over the rectangle (pixels) with the sprite, a 1 x 1 white picture.
    void Draw(cTSprite& sprite, float x, float y, float width, float height) const;

private:
    tArray<tLine> m_Lines{16};
};

class cMiniMap : public cHUDPanel, public ITargetProvider
{
public:
    QV_DECLARE_DESCRIPTOR(cMiniMap)

    // Unbound: no widgets, always off (the class is creatable by name).
    cMiniMap();
    // The widgets' names: the first two on "MiniMap", the button on "MiniMapButtonScreen".
    cMiniMap(const cString& backgroundWidget, const cString& imageWidget, const cString& buttonWidget);
    ~cMiniMap() override;

    void SetVisible(bool visible) override;
    void OnFrame() override { DrawViewFrame(); }
    virtual void Show();
    virtual void Hide();
    // The camera's ground outline on "MiniMapClip"; every frame while the head-up display is shown.
    virtual void DrawViewFrame();
    // The fog and the marks at once, and the image handed to the renderer (the game pausing).
    virtual void Refresh();
    virtual void SetAxes(const tMiniMapAxes& axes) { m_Frame.Axes = axes; }

    // Where the current pointer is taken from; without one the input query's cursor.
    void SetPointerSource(cUIMode* mode) { m_PointerSource = mode; }
    // The view whose ground outline is drawn; none: the level's main view.
    void SetViewport(cTViewport* viewport) { m_Viewport = viewport; }
    // The level's size read again (what the level's messages 0 and 6 do).
    void ReadLevelSize(const cQVWorld& world);
    // The level's picture: the level file's name with the extension "tga".
    void ShowLevelPicture(const cQVWorld& world);

    // Map units of a screen point over the button, without the axis flags.
    tVec2 ScreenToMinimap(const tVec2& screen) const;
    tVec2 MinimapToWorld(const tVec2& map) const { return m_Frame.ToLevel(map); }
    // The screen point of a level point on the image, less 4 pixels each way (a tick's top-left corner).
    tVec2 TickScreenPos(const tVec2& level) const;

    // The level point under the cursor at height 0, inside the level or not; (0, 0, 0) while off.
    tVec3 GetTargetPos() override;

    void OnTimer(float elapsed);
    void UpdateFogOverlay();
    void DrawUnitMarks();
    // Moves the level camera's target to the point under the cursor while the button is held.
    void DragCamera();

    // Ticks: the level's "TickArray" holds them, the map ages and draws them.
    int32_t AddTick(float x, float y, float z, float duration);
    // One tick an owner: a second call for the same owner answers the Id of the tick it has.
    int32_t AddOwnerTick(cEntity* owner, const cString& spriteName, uint32_t colour);
    void RemoveTick(int32_t id);
    void RemoveTickByOwner(const cEntity* owner);
    void CreateTickSprites();
    void UpdateTicks(float elapsed);
    void DrawTicks();
    // Whether the tick at that place of the list is drawn at "AnimLogic" time t, its owner's place and
    // "HeroDamageBlinkingTime" taken as given (hurt: the game time since the owner was hit is below it).
    bool IsTickShown(const cTick& tick, int32_t place, float t, bool hurt) const;

    // The map is on: a level is known and the button has a size.
    bool IsOn() const { return m_Frame.IsKnown() && m_MapWidth > 0.0f && m_MapHeight > 0.0f; }
    const tMiniMapFrame& GetFrame() const { return m_Frame; }
    tMiniMapFrame& GetFrame() { return m_Frame; }
    const tMiniMapAxes& GetAxes() const { return m_Frame.Axes; }
    // The image's pixels, row 0 at the top; null for an unbound map.
    uint32_t* GetPixels() const;
    uint32_t GetPixel(int32_t row, int32_t column) const;
    const tRefPtr<cTTexture>& GetTexture() const { return m_Texture; }
    const tRefPtr<cTSprite>& GetSprite() const { return m_Sprite; }
    const cLineList2D& GetViewFrameLines() const { return m_Lines; }
    const tVec2& GetViewCorner(int32_t i) const { return m_ViewCorners[i & 3]; }
    float GetMapWidth() const { return m_MapWidth; }
    float GetMapHeight() const { return m_MapHeight; }
    void SetMapSize(float width, float height);
    bool IsDragging() const { return m_Dragging; }
    int32_t GetPhase() const { return m_Phase; }
    int32_t GetTextureUploads() const { return m_Uploads; }

private:
    void OnLevelLoaded(cRoutedMessage* message);
    void OnLevelResized(cRoutedMessage* message);
    // A hero of the player's side carries a tick while it is active.
    void OnEntityActivated(cRoutedMessage* message);
    void OnEntityDeactivated(cRoutedMessage* message);
    void OnButtonPressed();
    void OnButtonReleased();
    void OnClipDrawn();
    void UploadImage();
    // Appends the tick to the level's list and answers its Id.
    int32_t PlaceTick(cQVWorld& world, cTick* tick);
    void FillImage(uint32_t argb);
    tVec2 CursorScreenPos() const;
    tVec2 ImageOrigin() const;
    void RemoveHandlers();

    tMiniMapFrame m_Frame;
    bool m_Bound = false;
    bool m_Shown = false;
    bool m_Dragging = false;
    int32_t m_Phase = 0;
    int32_t m_Uploads = 0;
    float m_MapWidth = 0.0f;
    float m_MapHeight = 0.0f;
    tVec2 m_ViewCorners[4];
    tRefPtr<cTSprite> m_Sprite;
    tRefPtr<cTTexture> m_Texture;
    tRefPtr<cTSprite> m_LineSprite;
    cVitrelImage* m_Image = nullptr;
    cVitrelImage* m_Background = nullptr;
    cVitrelWidget* m_Button = nullptr;
    cVitrelWidget* m_ClipArea = nullptr;
    // Found again by name before a handler is withdrawn: a root made anew has other widgets.
    cString m_ImageName;
    cString m_ButtonName;
    cUIMode* m_PointerSource = nullptr;
    cTViewport* m_Viewport = nullptr;
    cLineList2D m_Lines;
};
