/*
 * Keeps the minimap as a square pixel image that a timer repaints in turns: fog first, unit and HQ
 * marks over it, then the upload to the texture. tMiniMapFrame maps level positions to image
 * positions and back, and marks, ticks, camera dragging and the view frame all go through it, so
 * the level size must be read before any of them means anything. Map y grows upwards while image
 * rows and the screen grow downwards, hence the many subtractions from the side. Ticks are held by
 * the world, not here; this code gives them sprites, moves them after their owners, counts them
 * down and draws them straight to the screen. The view frame is a list of lines, built in one call
 * and drawn when the clip widget has been drawn.
 */
#include "Source/UI/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/Tick.h"
#include "Source/UI/UIMode.h"

namespace
{
constexpr int32_t kMapRequestLoad = 1;
constexpr int32_t kMapTextureSlot = 1;
constexpr int32_t kMapEventPressed = 11;
constexpr int32_t kMapEventReleased = 12;
constexpr int32_t kMapPhaseCount = 5;
constexpr float kMapTimerRate = 20.0f;
constexpr float kTickOffset = 4.0f;
// About 115 days, so in play an owned tick goes through RemoveTickByOwner and not by running out
// in UpdateTicks.
constexpr float kOwnedTickSeconds = 1e7f;
constexpr uint32_t kSeenTintLevel = 192;
constexpr const char* kMapScreen = "MiniMap";
constexpr const char* kMapClipScreen = "MiniMapClip";
constexpr const char* kMapButtonScreen = "MiniMapButtonScreen";
constexpr const char* kMapViewFrameWidget = "ViewFrame";
constexpr const char* kMapMaterialName = "FONT.MAT";

int32_t g_MapImageCounter = 0;

cQVWorld* MapWorld()
{
    return cQVWorld::GetCurrentQVWorld();
}

float MapDomainTime(const char* domain)
{
    return GetTimeManager()->GetTime(domain);
}

// Marks are written without regard to the edge, so this test is what keeps them in the buffer: a
// mark at map y 0 starts at row 128, one past the last row, and that part is dropped.
void PutMapPixel(uint32_t* pixels, int32_t row, int32_t column, uint32_t argb)
{
    if (row >= 0 && row < kMiniMapSide && column >= 0 && column < kMiniMapSide)
        pixels[row * kMiniMapSide + column] = argb;
}

tRefPtr<cTMaterial> MakeMapMaterial(const tRefPtr<cTTexture>& texture)
{
    tRefPtr<cTMaterial> material(new cTMaterial());
    material->Register();
    material->SetName(kMapMaterialName);
    material->RequestLoad(kMapRequestLoad);
    material->m_Textures[kMapTextureSlot] = texture;
    return material;
}

// Inside the level less its border, at whole units.
bool InPlayableArea(const tVec3& position, const tMiniMapFrame& frame, float border)
{
    const float x = std::trunc(position.x);
    const float y = std::trunc(position.y);
    return border <= x && x <= frame.Width - border && border <= y && y <= frame.Height - border;
}

// Clamps to whole map units, with upper limits chosen by the caller to leave room for the shape it
// draws. The result is still in map units with y up; the caller turns y into a row.
tVec2 MarkPlace(const tMiniMapFrame& frame, const tVec3& position, float maxU, float maxV)
{
    const tVec2 uv = frame.ToMap(tVec2(position.x, position.y));
    // NaN clamps to the low end.
    const float u = uv.x > 0.0f ? std::min(uv.x, maxU) : 0.0f;
    const float v = uv.y > 0.0f ? std::min(uv.y, maxV) : 0.0f;
    return tVec2(std::trunc(u), std::trunc(v));
}
} // namespace

// ---- frame ----

void tMiniMapFrame::SetLevelSize(float width, float height)
{
    Width = width;
    Height = height;
    const bool sound = std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
    // An unsound size leaves Width and Height as given and marks only Extent with -1. The longer
    // side is the extent, so both axes share one scale and the level is not stretched.
    Extent = sound ? std::max(width, height) : -1.0f;
}

// Scales about the level's centre, so the shorter side sits in the middle of the image. For a
// level of 256 by 128 the extent is 256 and the point (256, 128) gives u = 128 * 128 / 256 + 64 =
// 128 and v = 64 * 128 / 256 + 64 = 96; v then runs from 32 to 96 only. The result is not clamped:
// points off the level may fall outside 0 to 128.
tVec2 tMiniMapFrame::ToMap(const tVec2& level) const
{
    if (!IsKnown())
        return tVec2::Zero;
    float u = (level.x - Width * 0.5f) * float(kMiniMapSide) / Extent + 64.0f;
    float v = (level.y - Height * 0.5f) * float(kMiniMapSide) / Extent + 64.0f;
    if (Axes.Flip)
        std::swap(u, v);
    if (Axes.NegX)
        u = float(kMiniMapSide) - u;
    if (Axes.NegY)
        v = float(kMiniMapSide) - v;
    return tVec2(u, v);
}

// Undoes ToMap step by step in reverse, the negations before the swap. With Flip and NegX, ToMap
// turns the raw (10, 20) into (20, 10) and then (108, 10); here 108 goes back to 20 and the swap
// restores (10, 20). The factor 0.0078125 is 1 / 128. Nothing is checked here, so the frame must
// be known beforehand.
tVec2 tMiniMapFrame::ToLevel(const tVec2& map) const
{
    float u = map.x;
    float v = map.y;
    if (Axes.NegY)
        v = float(kMiniMapSide) - v;
    if (Axes.NegX)
        u = float(kMiniMapSide) - u;
    if (Axes.Flip)
        std::swap(u, v);
    return tVec2(Width * 0.5f + (u - 64.0f) * Extent * 0.0078125f, Height * 0.5f + (v - 64.0f) * Extent * 0.0078125f);
}

// ---- line list ----

void cLineList2D::AddLine(const tVec2& from, const tVec2& to, uint32_t colour)
{
    // Lines beyond the limit are dropped without notice.
    if (m_Lines.GetCount() < kMaxLines)
        m_Lines.Add(tLine{from, to, colour});
}

// Narrows the stretch t0 to t1 of the line that lies inside, one edge at a time. From (-0.5, 0.5)
// to (0.5, 0.5) the left edge gives r = -0.5 / -1 = 0.5, so t0 becomes 0.5 and the line starts at
// (0, 0.5). False means nothing is left to draw or a value is not finite, and both points are then
// unchanged.
bool cLineList2D::ClipToUnitSquare(tVec2& from, tVec2& to)
{
    // Liang-Barsky against 0 <= x, y <= 1.
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    float t0 = 0.0f;
    float t1 = 1.0f;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {from.x, 1.0f - from.x, from.y, 1.0f - from.y};
    for (int32_t i = 0; i < 4; ++i)
    {
        if (!std::isfinite(p[i]) || !std::isfinite(q[i]))
            return false;
        // The line runs parallel to this edge: it is either wholly on the outer side, or the edge
        // sets no limit. Dividing by zero is avoided as well.
        if (p[i] == 0.0f)
        {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        const float r = q[i] / p[i];
        // A negative p means the line enters across this edge, so it can only raise the start; a
        // positive one means it leaves, so it can only lower the end.
        if (p[i] < 0.0f)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    // Both new ends are reckoned from the old start, which the next line overwrites.
    const tVec2 start = from;
    from = tVec2(start.x + dx * t0, start.y + dy * t0);
    to = tVec2(start.x + dx * t1, start.y + dy * t1);
    return true;
}

void cLineList2D::Draw(cTSprite& sprite, float x, float y, float width, float height) const
{
    constexpr float kDegrees = 57.29577951308232f;
    for (const tLine& line : m_Lines)
    {
        tVec2 from = line.From;
        tVec2 to = line.To;
        if (!ClipToUnitSquare(from, to))
            continue;
        const float ax = x + from.x * width;
        const float ay = y + from.y * height;
        const float bx = x + to.x * width;
        const float by = y + to.y * height;
        const float length = std::hypot(bx - ax, by - ay);
        // A line that only touches a corner of the square is clipped to a point, which has no
        // direction to turn the bar to.
        if (!(length > 0.0f))
            continue;
        // A 1-pixel bar turned about its centre (screen y grows downwards, the turn counts upwards).
        sprite.m_Size = tVec2(length, 1.0f);
        // The position is the corner of the unturned bar, set so that its centre falls on the
        // middle of the line. From (10, 10) to (10, 30) the length is 20 and the centre (10, 20),
        // so the position is (0, 19.5) and the turn is -90 degrees.
        sprite.m_Position = tVec2((ax + bx) * 0.5f - length * 0.5f, (ay + by) * 0.5f - 0.5f);
        sprite.m_Rotation = std::atan2(-(by - ay), bx - ax) * kDegrees;
        sprite.m_Color = line.Colour;
        sprite.Draw();
    }
}

// ---- minimap ----

QV_DEFINE_DESCRIPTOR(cMiniMap, cHUDPanel, Creatable)

cMiniMap::cMiniMap() = default;

// Widgets that are not found, or are of another kind, stay null, and each later use tests for
// that. The map's size comes from the button and must be known before the image sprite is scaled.
// m_Bound records that the listeners are set, so that the destructor takes them off again.
cMiniMap::cMiniMap(const cString& backgroundWidget, const cString& imageWidget, const cString& buttonWidget)
{
    m_ImageName = imageWidget;
    m_ButtonName = buttonWidget;
    m_Background = dynamic_cast<cVitrelImage*>(FindInterfaceWidget(kMapScreen, backgroundWidget));
    m_Image = dynamic_cast<cVitrelImage*>(FindInterfaceWidget(kMapScreen, imageWidget));
    m_Button = FindInterfaceWidget(kMapButtonScreen, buttonWidget);
    m_ClipArea = FindInterfaceWidget(kMapClipScreen, kMapViewFrameWidget);
    m_Bound = true;
    if (m_Button != nullptr)
        if (const tVitrelRect* rect = m_Button->GetLayout().GetMainRect())
            SetMapSize(rect->w, rect->h);

    m_Sprite = new cTSprite();
    m_Sprite->Register();
    m_Texture = new cTTexture();
    m_Texture->Register();
    // The counter keeps the texture names of several maps apart; the white line texture below uses
    // the same number with a suffix of its own.
    cString name;
    name.Format("%s%d", kMiniMapImageNamePrefix, ++g_MapImageCounter);
    m_Texture->SetName(name);
    m_Texture->AllocatePixels(kMiniMapSide, kMiniMapSide);
    m_Sprite->SetMaterial(MakeMapMaterial(m_Texture));
    // SetMapSize ran above while there was no sprite yet, so the scale is set here. A button 256
    // wide gives 256 / 128 = 2.
    m_Sprite->m_Size = tVec2(m_MapWidth / float(kMiniMapSide), m_MapHeight / float(kMiniMapSide));
    if (m_Image != nullptr)
    {
        m_Image->SetImageSprite(m_Sprite);
        m_Image->GetEvents().AddListener(kVitrelEventAfterDraw, cEventListener::kAnySubId,
                                         new cEvent::cCallBackVoid(this, cEvent::Function<&cMiniMap::DrawTicks>()));
    }
    if (m_Button != nullptr)
    {
        m_Button->GetEvents().AddListener(
            kMapEventPressed, cEventListener::kAnySubId,
            new cEvent::cCallBackVoid(this, cEvent::Function<&cMiniMap::OnButtonPressed>()));
        m_Button->GetEvents().AddListener(
            kMapEventReleased, cEventListener::kAnySubId,
            new cEvent::cCallBackVoid(this, cEvent::Function<&cMiniMap::OnButtonReleased>()));
    }
    // The view frame's bar: one white pixel.
    tRefPtr<cTTexture> white(new cTTexture());
    white->Register();
    name.Format("%s%d line", kMiniMapImageNamePrefix, g_MapImageCounter);
    white->SetName(name);
    if (uint32_t* pixel = white->AllocatePixels(1, 1))
        *pixel = kMiniMapWhite;
    white->RequestLoad(kMapRequestLoad);
    m_LineSprite = new cTSprite();
    m_LineSprite->Register();
    m_LineSprite->SetMaterial(MakeMapMaterial(white));
    if (m_ClipArea != nullptr)
        m_ClipArea->GetEvents().AddListener(
            kVitrelEventAfterDraw, cEventListener::kAnySubId,
            new cEvent::cCallBackVoid(this, cEvent::Function<&cMiniMap::OnClipDrawn>()));

    // No world or entity is stored with these listeners: the level handlers look up the current
    // world when they are called, and the entity handlers take the entity from the message's
    // sender.
    const int32_t worldClass = int32_t(cQVWorld::GetClassDescriptor()->GetClassId());
    GetMessageManager()->AddListener(cMessageListener::Make<&cMiniMap::OnLevelLoaded>(
        this, cMessageListener::kFilterType, nullptr, worldClass, kQVWorldMsgLevelLoaded));
    GetMessageManager()->AddListener(cMessageListener::Make<&cMiniMap::OnLevelResized>(
        this, cMessageListener::kFilterType, nullptr, worldClass, kQVWorldMsgMapsRebuilt));
    const int32_t entityClass = int32_t(cQVEntity::GetClassDescriptor()->GetClassId());
    GetMessageManager()->AddListener(cMessageListener::Make<&cMiniMap::OnEntityActivated>(
        this, cMessageListener::kFilterType, nullptr, entityClass, kQVEntityMsgActivate));
    GetMessageManager()->AddListener(cMessageListener::Make<&cMiniMap::OnEntityDeactivated>(
        this, cMessageListener::kFilterType, nullptr, entityClass, kQVEntityMsgDeActive));
}

// The timer, the widget events and the message listeners all hold this object's address, so each
// must be taken off before the object goes.
cMiniMap::~cMiniMap()
{
    Hide();
    RemoveHandlers();
    if (m_Bound)
    {
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cMiniMap::OnLevelLoaded>());
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cMiniMap::OnLevelResized>());
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cMiniMap::OnEntityActivated>());
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cMiniMap::OnEntityDeactivated>());
    }
    GetTimeManager()->RemoveTimers(this);
}

void cMiniMap::RemoveHandlers()
{
    // The root may have gone (and its widgets with it) before the map.
    cVitrel* root = FindInterfaceRoot();
    if (root == nullptr || !m_Bound)
        return;
    // The stored pointer may be to a widget that is gone, so it is only compared with what the
    // root finds under the same name, and used after they match. The image also gives up the
    // sprite, so it no longer draws this map.
    if (m_Image != nullptr && root->FindWidget(cString(kMapScreen), m_ImageName) == m_Image)
    {
        m_Image->SetImageSprite(tRefPtr<cTSprite>());
        RemoveInterfaceHandlers<&cMiniMap::DrawTicks>(m_Image->GetEvents(), kVitrelEventAfterDraw, this);
    }
    if (m_Button != nullptr && root->FindWidget(cString(kMapButtonScreen), m_ButtonName) == m_Button)
    {
        RemoveInterfaceHandlers<&cMiniMap::OnButtonPressed>(m_Button->GetEvents(), kMapEventPressed, this);
        RemoveInterfaceHandlers<&cMiniMap::OnButtonReleased>(m_Button->GetEvents(), kMapEventReleased, this);
    }
    if (m_ClipArea != nullptr && root->FindWidget(cString(kMapClipScreen), cString(kMapViewFrameWidget)) == m_ClipArea)
        RemoveInterfaceHandlers<&cMiniMap::OnClipDrawn>(m_ClipArea->GetEvents(), kVitrelEventAfterDraw, this);
    // With the pointers cleared, a second call finds nothing to remove. The background carries no
    // handler of this map and is just forgotten.
    m_Image = nullptr;
    m_Button = nullptr;
    m_ClipArea = nullptr;
    m_Background = nullptr;
}

void cMiniMap::SetMapSize(float width, float height)
{
    // A button without a size keeps the map off: the cursor's mapping divides by it.
    const bool sound = std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
    m_MapWidth = sound ? width : 0.0f;
    m_MapHeight = sound ? height : 0.0f;
    if (m_Sprite)
        m_Sprite->m_Size = tVec2(m_MapWidth / float(kMiniMapSide), m_MapHeight / float(kMiniMapSide));
}

uint32_t* cMiniMap::GetPixels() const
{
    return m_Texture ? m_Texture->GetPixels() : nullptr;
}

// Gives 0 outside the image or without pixels. Fully clear fog is stored as 0 too, so the result
// alone does not tell the two apart.
uint32_t cMiniMap::GetPixel(int32_t row, int32_t column) const
{
    const uint32_t* pixels = GetPixels();
    if (pixels == nullptr || row < 0 || row >= kMiniMapSide || column < 0 || column >= kMiniMapSide)
        return 0;
    return pixels[row * kMiniMapSide + column];
}

void cMiniMap::SetVisible(bool visible)
{
    cHUDPanel::SetVisible(visible);
    if (m_Background != nullptr)
        m_Background->Show(visible);
    if (m_Image != nullptr)
        m_Image->Show(visible);
}

// May be called while already shown: the timer is added just once, but the image is blacked again
// and ticks without a sprite get one. The black reaches the texture with the next upload.
void cMiniMap::Show()
{
    for (const char* screen : {kMapScreen, kMapClipScreen, kMapButtonScreen})
        SetInterfaceScreenActive(screen, true);
    if (!m_Shown)
        GetTimeManager()->AddTimer(kAnimLogicDomain, kMapTimerRate, 0, this, &cMiniMap::OnTimer);
    m_Shown = true;
    FillImage(kMiniMapBlack);
    CreateTickSprites();
}

// The screens are left alone once the interface root is gone, but the timer is removed in either
// case. Ticks stay in the world's list; what stops with the timer is its countdown of them.
void cMiniMap::Hide()
{
    if (FindInterfaceRoot() != nullptr)
        for (const char* screen : {kMapScreen, kMapClipScreen, kMapButtonScreen})
            SetInterfaceScreenActive(screen, false);
    GetTimeManager()->RemoveTimer(this, &cMiniMap::OnTimer);
    m_Shown = false;
}

void cMiniMap::FillImage(uint32_t argb)
{
    if (uint32_t* pixels = GetPixels())
        std::fill(pixels, pixels + kMiniMapSide * kMiniMapSide, argb);
}

void cMiniMap::UploadImage()
{
    if (!m_Texture)
        return;
    m_Texture->RequestLoad(kMapRequestLoad);
    ++m_Uploads;
}

void cMiniMap::ReadLevelSize(const cQVWorld& world)
{
    m_Frame.SetLevelSize(world.GetSize().x, world.GetSize().y);
}

// The picture has the level file's name with the extension changed to tga. With an empty level
// name the background keeps the picture it had.
void cMiniMap::ShowLevelPicture(const cQVWorld& world)
{
    cString level = const_cast<cQVWorld&>(world).GetLevelFileName();
    if (m_Background != nullptr && !level.IsEmpty())
        m_Background->SetImageFile(ChangeExtension(level, "tga"));
}

void cMiniMap::OnLevelLoaded(cRoutedMessage*)
{
    if (cQVWorld* world = MapWorld())
    {
        ShowLevelPicture(*world);
        ReadLevelSize(*world);
        SetAxes(tMiniMapAxes{world->GetMiniMapAxisFlip(), world->GetMiniMapAxisNegX(), world->GetMiniMapAxisNegY()});
    }
}

// Only the size is read again; the axes and the picture stay as the level's loading set them.
void cMiniMap::OnLevelResized(cRoutedMessage*)
{
    if (cQVWorld* world = MapWorld())
        ReadLevelSize(*world);
}

namespace
{
// Null gives false, and the callers rely on that as their own null test.
bool IsHeroEntity(const cQVEntity* entity)
{
    const auto* base = entity != nullptr ? dynamic_cast<const cQVEntityBase*>(entity->GetEntityBase()) : nullptr;
    return base != nullptr && base->GetCategory() == kCategoryHero;
}
} // namespace

void cMiniMap::OnEntityActivated(cRoutedMessage* message)
{
    auto* entity = dynamic_cast<cQVEntity*>(message != nullptr ? message->GetSender() : nullptr);
    const cQVWorld* world = MapWorld();
    // The order matters: IsHeroEntity must come before GetTeam, because a missing message or a
    // sender of another class leaves entity null here.
    if (world == nullptr || !IsHeroEntity(entity) || entity->GetTeam() != world->GetPlayerTeam())
        return;
    const auto* soldier = dynamic_cast<const cSoldierBase*>(entity->GetEntityBase());
    AddOwnerTick(entity, soldier != nullptr ? soldier->GetHeroMiniMapIcon() : cString(), kMiniMapWhite);
}

// The team is not asked, so a hero that has changed sides since its activation still loses its
// tick. For a hero without one the removal finds nothing.
void cMiniMap::OnEntityDeactivated(cRoutedMessage* message)
{
    auto* entity = dynamic_cast<cQVEntity*>(message != nullptr ? message->GetSender() : nullptr);
    if (IsHeroEntity(entity))
        RemoveTickByOwner(entity);
}

// Runs the timer's three image steps at once, in the same order, and leaves m_Phase where it was.
void cMiniMap::Refresh()
{
    if (!IsOn())
        return;
    UpdateFogOverlay();
    DrawUnitMarks();
    UploadImage();
}

// Ticks and dragging are served on each call, the image work by turns: after phase 0 (fog) come 1
// (nothing), 2 (marks), 3 (upload) and 4 (nothing). The order must hold, since the fog overwrites
// the marks of the round before and the upload should carry both layers.
void cMiniMap::OnTimer(float elapsed)
{
    if (!IsOn())
        return;
    UpdateTicks(elapsed);
    DragCamera();
    m_Phase = (m_Phase + 1) % kMapPhaseCount;
    if (m_Phase == 0)
        UpdateFogOverlay();
    else if (m_Phase == 2)
        DrawUnitMarks();
    else if (m_Phase == 3)
        UploadImage();
}

void cMiniMap::OnButtonPressed()
{
    // Set before the call, as DragCamera does nothing without it. The direct call moves the camera
    // at once; while the button is held the timer goes on with it.
    m_Dragging = true;
    DragCamera();
}

void cMiniMap::OnButtonReleased()
{
    m_Dragging = false;
}

// A pointer of the set source goes before the plain input position. With neither, the result is
// zero.
tVec2 cMiniMap::CursorScreenPos() const
{
    if (m_PointerSource != nullptr)
        if (const cPointer* pointer = m_PointerSource->GetCurrentPointer())
            return pointer->GetScreenPos();
    IInputQuery* input = GetInputQuery();
    return input != nullptr ? tVec2(input->ScreenPosition().x, input->ScreenPosition().y) : tVec2::Zero;
}

// The inverse of drawing the map, measured from the button's corner and with y turned upwards.
// With the button at (10, 20), sized 256 by 256, a cursor at (74, 84) gives x = 64 * 128 / 256 =
// 32 and y = (256 - 64) * 128 / 256 = 96. A cursor off the button gives values outside 0 to 128,
// which are not clamped.
tVec2 cMiniMap::ScreenToMinimap(const tVec2& screen) const
{
    if (m_MapWidth <= 0.0f || m_MapHeight <= 0.0f)
        return tVec2::Zero;
    const tVitrelRect* rect = m_Button != nullptr ? m_Button->GetLayout().GetMainRect() : nullptr;
    const float bx = rect != nullptr ? rect->x : 0.0f;
    const float by = rect != nullptr ? rect->y : 0.0f;
    return tVec2((screen.x - bx) * float(kMiniMapSide) / m_MapWidth,
                 (m_MapHeight - (screen.y - by)) * float(kMiniMapSide) / m_MapHeight);
}

// Off, the answer is the level's origin, which is also a valid place, so a caller that must tell
// them apart has to ask IsOn first. On, the position may lie outside the level.
tVec3 cMiniMap::GetTargetPos()
{
    if (!IsOn())
        return tVec3(0.0f, 0.0f, 0.0f);
    const tVec2 level = MinimapToWorld(ScreenToMinimap(CursorScreenPos()));
    return tVec3(level.x, level.y, 0.0f);
}

void cMiniMap::DragCamera()
{
    if (!m_Dragging || !IsOn())
        return;
    const tVec2 level = MinimapToWorld(ScreenToMinimap(CursorScreenPos()));
    // A press beside the level (a level that is not square) leaves the camera.
    if (!(level.x >= 0.0f && level.x < m_Frame.Width && level.y >= 0.0f && level.y < m_Frame.Height))
        return;
    cQVWorld* world = MapWorld();
    cCameraController* camera = world != nullptr ? world->GetCameraCtrl() : nullptr;
    if (camera == nullptr)
        return;
    // Only x and y move; the target keeps its height.
    cCameraState* target = camera->GetStateTargetObject();
    const tVec3 old = target->GetTarget();
    target->SetTarget(tVec3(level.x, level.y, old.z));
}

tVec2 cMiniMap::ImageOrigin() const
{
    const tVitrelRect* rect = m_Image != nullptr ? m_Image->GetLayout().GetMainRect() : nullptr;
    return rect != nullptr ? tVec2(rect->x, rect->y) : tVec2::Zero;
}

// Measured from the image widget's corner but scaled by the button's size. With a 256 by 256 map,
// the image at (10, 20) and a map position of (32, 96), x is 64 + 10 - 4 = 70 and y is 32 * 2 + 20
// - 4 = 80.
tVec2 cMiniMap::TickScreenPos(const tVec2& level) const
{
    const tVec2 uv = m_Frame.ToMap(level);
    const tVec2 origin = ImageOrigin();
    return tVec2(uv.x * m_MapWidth / float(kMiniMapSide) + origin.x - kTickOffset,
                 (float(kMiniMapSide) - uv.y) * m_MapHeight / float(kMiniMapSide) + origin.y - kTickOffset);
}

// Writes the fog as black of varying alpha, so the level picture behind shows through where it is
// clear. The cells covered by the level are found as a rectangle of pixels, and each pixel is then
// mapped back to one cell.
void cMiniMap::UpdateFogOverlay()
{
    uint32_t* pixels = GetPixels();
    cQVWorld* world = MapWorld();
    if (pixels == nullptr || world == nullptr || !m_Frame.IsKnown())
        return;
    const cTerrainMap* fog = world->FindMap("FOWMap");
    const cTerrainMap* seen = world->FindMap("StaticFOWMap");
    const cFOWManager* manager = world->GetFOWManager();
    if (manager == nullptr || !manager->IsActive() || fog == nullptr || seen == nullptr)
    {
        // Without working fog the image is blacked only in phase 0, the timer's own fog turn. A
        // Refresh in another phase leaves the pixels as they are.
        if (m_Phase == 0)
            FillImage(kMiniMapBlack);
        return;
    }
    // Maps of unequal size are read where both have cells.
    const int32_t columns = std::min(fog->GetWidth(), seen->GetWidth());
    const int32_t rows = std::min(fog->GetHeight(), seen->GetHeight());
    if (columns < 2 || rows < 2)
        return;
    // A map cell counts as one level unit, so the map's far corner is the level point (columns,
    // rows).
    const tVec2 a = m_Frame.ToMap(tVec2(0.0f, 0.0f));
    const tVec2 b = m_Frame.ToMap(tVec2(float(columns), float(rows)));
    // A map wider than the level reaches past the image: the rectangle is cut to it.
    const auto clampSide = [](float value) { return int32_t(std::clamp(value, 0.0f, float(kMiniMapSide))); };
    // Negated or swapped axes can turn the corners round, so the lower and upper sides are sorted
    // here. Rows count down from the top, which is why the larger y gives the first row.
    const int32_t c0 = clampSide(std::min(a.x, b.x));
    const int32_t c1 = clampSide(std::max(a.x, b.x));
    const int32_t r0 = clampSide(float(kMiniMapSide) - std::max(a.y, b.y));
    const int32_t r1 = clampSide(float(kMiniMapSide) - std::min(a.y, b.y));
    if (c0 >= c1 || r0 >= r1)
        return;
    // The reverse mapping is affine in (column, row): 16.16 steps per pixel and per row.
    const auto cellAt = [&](int32_t c, int32_t r) { return m_Frame.ToLevel(tVec2(float(c), float(kMiniMapSide - r))); };
    // With an extent of 200 one pixel is 200 / 128 = 1.5625 cells, kept as 102400.
    const auto fixed = [](float value) { return int64_t(std::llround(double(value) * 65536.0)); };
    const tVec2 origin = cellAt(c0, r0);
    const tVec2 alongColumn = cellAt(c0 + 1, r0);
    const tVec2 alongRow = cellAt(c0, r0 + 1);
    // With swapped axes a step along a column moves the cell's y and not its x, so both directions
    // need both steps.
    const int64_t stepXc = fixed(alongColumn.x - origin.x);
    const int64_t stepYc = fixed(alongColumn.y - origin.y);
    const int64_t stepXr = fixed(alongRow.x - origin.x);
    const int64_t stepYr = fixed(alongRow.y - origin.y);
    int64_t rowX = fixed(origin.x);
    int64_t rowY = fixed(origin.y);
    const auto* fogCells = static_cast<const uint8_t*>(fog->GetCells());
    const auto* seenCells = static_cast<const uint8_t*>(seen->GetCells());
    const int32_t fogPitch = fog->GetWidth();
    const int32_t seenPitch = seen->GetWidth();
    for (int32_t r = r0; r < r1; ++r, rowX += stepXr, rowY += stepYr)
    {
        int64_t x = rowX;
        int64_t y = rowY;
        uint32_t* out = pixels + r * kMiniMapSide + c0;
        for (int32_t c = c0; c < c1; ++c, x += stepXc, y += stepYc, ++out)
        {
            // The shift rounds down, so half a cell before the map (-32768) gives -1 and is
            // refused below; rounding towards zero would make it cell 0.
            const int64_t cx = x >> 16;
            const int64_t cy = y >> 16;
            // A pixel without a cell keeps what it held. The last column and row of the maps are
            // left out as well, so a map needs at least two of each to show anything.
            if (cx < 0 || cy < 0 || cx + 1 >= columns || cy + 1 >= rows)
                continue;
            // The clearer of the two maps wins. A value of 255 gives alpha 0 and 0 gives solid
            // black; with 100 and 180 the alpha is 255 - 180 = 75.
            const uint32_t value = std::max(fogCells[cy * fogPitch + cx], seenCells[cy * seenPitch + cx]);
            *out = (255u - value) << 24;
        }
    }
}

// Paints over the fog pixels in the buffer and takes no old marks away, which is left to the next
// fog step. HQ flags come second and so lie over unit marks.
void cMiniMap::DrawUnitMarks()
{
    uint32_t* pixels = GetPixels();
    cQVWorld* world = MapWorld();
    const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    if (pixels == nullptr || world == nullptr || entities == nullptr || !m_Frame.IsKnown())
        return;
    const float animTime = MapDomainTime(kAnimLogicDomain);
    // True in the second half of each second of the animation clock: 0.3 gives 0.6, 0.75 gives
    // 1.5. Hit and fire times are measured on the game clock instead.
    const bool flashHalf = std::fmod(2.0f * animTime, 2.0f) >= 1.0f;
    const float gameTime = MapDomainTime(kGameLogicDomain);
    const int32_t player = world->GetPlayerTeam();
    const float border = world->GetBorderWidth();
    const cAlliance* alliance = world->GetAlliance();
    const auto teamColour = [&](int32_t team) {
        return alliance != nullptr ? alliance->GetTeamRelationColor(team, player) : kMiniMapWhite;
    };
    for (tClassSetIterator<cActorEntity> it(entities->GetMembers(), cActorEntity::GetClassDescriptor());
         cActorEntity* actor = it.Next();)
    {
        // Reads bits 16 to 23 of the tint. The result counts only for buildings and static actors,
        // which also need a nonzero relation to the player's team; others are not held back by it.
        const bool seen = ((actor->GetTintColor(0) >> 16) & 0xFFu) > kSeenTintLevel;
        if ((dynamic_cast<cBuilding*>(actor) != nullptr || actor->IsStatic()) &&
            !(TeamRelation(actor->GetTeam(), player) != 0 && seen))
            continue;
        if (auto* soldier = dynamic_cast<cSoldier*>(actor); soldier != nullptr && soldier->IsMounted())
            continue;
        cDRSimple* receiver = actor->GetDamageReceiver();
        // The receiver is tested here because the flash test below reads its last hit time without
        // asking again.
        if (receiver == nullptr || !(actor->GetHitPoints() > 0.0f) || !actor->IsVisible() || !actor->IsActive())
            continue;
        bool flash = false;
        if (flashHalf)
        {
            const cWeaponManager* weapons = actor->GetWeaponManager();
            flash = gameTime - receiver->GetLastHitTime() < kMiniMapFlashSeconds ||
                    (weapons != nullptr && gameTime - weapons->GetLastFireRequestTime() < kMiniMapFlashSeconds);
        }
        const tVec3 position = actor->GetPos();
        if (!InPlayableArea(position, m_Frame, border))
            continue;
        const uint32_t colour = flash ? kMiniMapWhite : teamColour(actor->GetTeam());
        // The mark covers this pixel and those to its left and above. The limit of 126 keeps the
        // row at 2 or more, so the upper pair stays on the image.
        const tVec2 place = MarkPlace(m_Frame, position, 126.0f, 126.0f);
        const int32_t r = kMiniMapSide - int32_t(place.y);
        const int32_t c = int32_t(place.x);
        PutMapPixel(pixels, r, c, colour);
        PutMapPixel(pixels, r, c - 1, colour);
        PutMapPixel(pixels, r - 1, c, colour);
        PutMapPixel(pixels, r - 1, c - 1, colour);
    }
    const cQVGame* game = cQVGame::FindInstance();
    const bool multiplayer = game != nullptr && game->IsMultiplayer();
    for (tClassSetIterator<cHQ> it(entities->GetMembers(), cHQ::GetClassDescriptor()); cHQ* hq = it.Next();)
    {
        if (!(multiplayer || hq->GetVisibleOnMiniMap()) || !hq->IsVisible() || !hq->IsActive())
            continue;
        const tVec3 position = hq->GetPos();
        if (!InPlayableArea(position, m_Frame, border))
            continue;
        const uint32_t colour = TeamRelation(hq->GetTeam(), player) == 0 ? kMiniMapWhite : teamColour(hq->GetTeam());
        // The flag reaches two columns right and three rows up, so the limits are 125 + 2 = 127
        // for the column and 128 - 124 - 3 = 1 for the top row.
        const tVec2 place = MarkPlace(m_Frame, position, 125.0f, 124.0f);
        const int32_t r = kMiniMapSide - int32_t(place.y);
        const int32_t c = int32_t(place.x);
        // A pole of four pixels, with a cloth of two by two to the right of its upper end.
        const int32_t flag[8][2] = {{0, 0}, {-1, 0}, {-2, 0}, {-2, 1}, {-2, 2}, {-3, 0}, {-3, 1}, {-3, 2}};
        for (const auto& offset : flag)
            PutMapPixel(pixels, r + offset[0], c + offset[1], colour);
    }
}

// Only builds the lines; OnClipDrawn puts them on the screen. When the map is off or there is no
// view, the earlier lines stay in the list.
void cMiniMap::DrawViewFrame()
{
    cQVWorld* world = MapWorld();
    cTViewport* view = m_Viewport != nullptr ? m_Viewport : world != nullptr ? world->GetMainView() : nullptr;
    if (!IsOn() || view == nullptr)
        return;
    const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    const tVec3 eye = view->GetRayOrigin();
    for (int32_t i = 0; i < 4; ++i)
    {
        // The view's pick ray takes its fractions with y up.
        const tVec3 ray = view->GetPickRay(corners[i][0], 1.0f - corners[i][1]);
        // A ray that runs level or away from the ground never meets z = 0, and the corner then
        // falls back to the spot under the eye. With the eye at height 100 and ray.z at -0.5, t is
        // 200.
        tVec3 ground = eye;
        if (ray.z != 0.0f)
        {
            const float t = -eye.z / ray.z;
            if (std::isfinite(t) && t > 0.0f)
                ground = tVec3(eye.x + ray.x * t, eye.y + ray.y * t, 0.0f);
        }
        const tVec2 uv = m_Frame.ToMap(tVec2(ground.x, ground.y));
        // Fractions of the map with y down, as the clipping in Draw expects. They may lie well
        // outside 0 to 1 when the camera sees past the level.
        m_ViewCorners[i] = tVec2(uv.x / float(kMiniMapSide), (float(kMiniMapSide) - uv.y) / float(kMiniMapSide));
    }
    m_Lines.Clear();
    // The corners are numbered row by row, so the outline goes 0, 1, 3, 2; taking them in plain
    // order would cross the middle.
    m_Lines.AddLine(m_ViewCorners[0], m_ViewCorners[1], kMiniMapWhite);
    m_Lines.AddLine(m_ViewCorners[1], m_ViewCorners[3], kMiniMapWhite);
    m_Lines.AddLine(m_ViewCorners[3], m_ViewCorners[2], kMiniMapWhite);
    m_Lines.AddLine(m_ViewCorners[2], m_ViewCorners[0], kMiniMapWhite);
}

void cMiniMap::OnClipDrawn()
{
    const tVitrelRect* rect = m_ClipArea != nullptr ? m_ClipArea->GetLayout().GetMainRect() : nullptr;
    if (rect != nullptr && m_LineSprite)
        m_Lines.Draw(*m_LineSprite, rect->x, rect->y, rect->w, rect->h);
}

// ---- ticks ----

namespace
{
// A new tick at (0, 0, 0) of the level, or null once the counter has run out.
cTick* MakeMapTick()
{
    auto* tick = new cTick();
    if (tick->GetId() != 0)
    {
        tick->SetWPos(tVec3(0.0f, 0.0f, 0.0f));
        return tick;
    }
    tick->Destroy();
    return nullptr;
}
} // namespace

// The id is read before the tick is handed to the world, so nothing here touches the tick
// afterwards. It gets its sprite at once, as DrawTicks passes over ticks without one.
int32_t cMiniMap::PlaceTick(cQVWorld& world, cTick* tick)
{
    const int32_t id = tick->GetId();
    world.InsertTick(tick, -1);
    CreateTickSprites();
    return id;
}

// The third coordinate is ignored. The screen place is worked out once, now, so the level size and
// the map's size must already be known. The tick's level position stays at the origin, which
// passes the bounds test in IsTickShown. Returns 0 when no tick was made.
int32_t cMiniMap::AddTick(float x, float y, float, float duration)
{
    cQVWorld* world = MapWorld();
    if (world == nullptr)
        return 0;
    cTick* tick = MakeMapTick();
    if (tick == nullptr)
        return 0;
    tick->SetSpriteColor(kMiniMapWhite);
    tick->SetPos(TickScreenPos(tVec2(x, y)));
    tick->SetRemainingTime(duration);
    tick->SetSpriteName(cString(kDefaultTickSprite));
    return PlaceTick(*world, tick);
}

int32_t cMiniMap::AddOwnerTick(cEntity* owner, const cString& spriteName, uint32_t colour)
{
    cQVWorld* world = MapWorld();
    if (world == nullptr || owner == nullptr)
        return 0;
    // A hero activated again, or one whose tick a save brought back, keeps its one tick.
    for (int32_t i = 0; i < world->GetTickCount(); ++i)
        if (auto* held = dynamic_cast<cTick*>(world->GetTickAt(i)); held != nullptr && held->GetOwnerEntity() == owner)
            return held->GetId();
    cTick* tick = MakeMapTick();
    if (tick == nullptr)
        return 0;
    tick->SetOwner(owner);
    // A placeholder: DrawTicks sets the real place from the owner before each drawing.
    tick->SetPos(tVec2::Zero);
    tick->SetRemainingTime(kOwnedTickSeconds);
    tick->SetSpriteColor(colour);
    tick->SetSpriteName(TextureNameOf(spriteName));
    return PlaceTick(*world, tick);
}

void cMiniMap::RemoveTick(int32_t id)
{
    cQVWorld* world = MapWorld();
    if (world == nullptr)
        return;
    for (int32_t i = 0; i < world->GetTickCount(); ++i)
        if (auto* tick = dynamic_cast<cTick*>(world->GetTickAt(i)); tick != nullptr && tick->GetId() == id)
        {
            world->RemoveTickAt(i);
            return;
        }
}

void cMiniMap::RemoveTickByOwner(const cEntity* owner)
{
    cQVWorld* world = MapWorld();
    if (world == nullptr || owner == nullptr)
        return;
    for (int32_t i = 0; i < world->GetTickCount(); ++i)
        if (auto* tick = dynamic_cast<cTick*>(world->GetTickAt(i)); tick != nullptr && tick->GetOwnerEntity() == owner)
        {
            world->RemoveTickAt(i);
            return;
        }
}

// Ticks that already have a sprite are passed over, so it can be called after any change to the
// list. It also serves ticks that came without one, such as those brought back by a save.
void cMiniMap::CreateTickSprites()
{
    cQVWorld* world = MapWorld();
    if (world == nullptr)
        return;
    for (int32_t i = 0; i < world->GetTickCount(); ++i)
    {
        auto* tick = dynamic_cast<cTick*>(world->GetTickAt(i));
        if (tick == nullptr || tick->GetSprite())
            continue;
        tRefPtr<cTSprite> sprite(new cTSprite());
        sprite->Register();
        cString name = tick->GetSpriteName();
        if (name == ".")
            name = kDefaultTickSprite;
        tRefPtr<cTTexture> texture = cTTexture::FindOrLoad(name);
        sprite->SetMaterial(MakeMapMaterial(texture));
        sprite->m_Position = tick->GetPos();
        sprite->m_Color = tick->GetSpriteColor();
        tick->SetSprite(sprite);
    }
}

void cMiniMap::UpdateTicks(float elapsed)
{
    cQVWorld* world = MapWorld();
    if (world == nullptr)
        return;
    // The index stays put after a removal, because the next tick has moved into that place. A tick
    // at exactly 0 seconds still stays for one more call.
    for (int32_t i = 0; i < world->GetTickCount();)
    {
        auto* tick = dynamic_cast<cTick*>(world->GetTickAt(i));
        if (tick != nullptr)
            tick->SetRemainingTime(tick->GetRemainingTime() - elapsed);
        // A tick whose Id was refused on loading goes with the expired ones.
        if (tick == nullptr || tick->GetRemainingTime() < 0.0f || tick->GetId() == 0)
            world->RemoveTickAt(i);
        else
            ++i;
    }
}

// Uses the tick's place in the list to shift its blinking, so neighbours without owners show in
// alternation, each on for half of a 0.77 second cycle. A hurt owner's tick has a cycle of a third
// of a second and shows for two thirds of it: at place 0, time 0.1 gives 0.9 and shows, 0.25 gives
// 2.25 and hides.
bool cMiniMap::IsTickShown(const cTick& tick, int32_t place, float t, bool hurt) const
{
    const bool owned = tick.GetOwnerEntity() != nullptr;
    const tVec3 at = tick.GetWPos();
    if (!(at.x >= 0.0f && at.x < m_Frame.Width && at.y >= 0.0f && at.y < m_Frame.Height))
        return false;
    if (!owned)
        return std::fmod(2.6f * t + float(place), 2.0f) < 1.0f;
    return !hurt || std::fmod(9.0f * t + float(place), 3.0f) < 2.0f;
}

// Runs after the image widget has been drawn, so the ticks lie over the map.
void cMiniMap::DrawTicks()
{
    cQVWorld* world = MapWorld();
    if (world == nullptr || !IsOn())
        return;
    const float t = MapDomainTime(kAnimLogicDomain);
    const float gameTime = MapDomainTime(kGameLogicDomain);
    for (int32_t i = 0; i < world->GetTickCount(); ++i)
    {
        auto* tick = dynamic_cast<cTick*>(world->GetTickAt(i));
        if (tick == nullptr || !tick->GetSprite())
            continue;
        bool hurt = false;
        if (cEntity* owner = tick->GetOwnerEntity())
        {
            const tVec3 p = owner->GetPos();
            tick->SetPos(TickScreenPos(tVec2(p.x, p.y)));
            // Must be set before IsTickShown, which tests this position against the level's
            // bounds.
            tick->SetWPos(p);
            tick->GetSprite()->m_Position = tick->GetPos();
            if (auto* actor = dynamic_cast<cDamageableEntity*>(owner))
                if (const cDRSimple* receiver = actor->GetDamageReceiver())
                    hurt =
                        gameTime - receiver->GetLastHitTime() <
                        GetSettings()->GetNumber(cString("GameLogic/WeaponSystem"), cString("HeroDamageBlinkingTime"));
        }
        if (IsTickShown(*tick, i, t, hurt))
            tick->GetSprite()->Draw();
    }
}
