// Rings on the ground of the three-dimensional view: a unit's sight and weapon ranges (cRange), the short
// growing ring where the player just gave an order (cCmdIcon) and the small ring at a place a unit marks
// (cRangeIcon). A ring is a band of quads around a centre that follows the terrain, with a texture rolling
// round it, drawn with "ADDSMOOTH.MAT" and faded in and out. The game makes its eleven shared rings at its
// start from "inf/Game.inf"; the level's range manager keeps the temporary copies. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TObject.h"

class cInfSection;
class cQVGame;
class cTMaterial;
class cTModel;
class cTTexture;

class cRange : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRange)

    // 16-bit indices: 2 x Section + 2 vertices must stay below 65536.
    static constexpr int32_t kMinSection = 3;
    static constexpr int32_t kMaxSection = 32766;
    // Above the terrain, so the band is not buried in it.
    static constexpr float kLift = 0.5f;

    cRange();
    cRange(const cRange&) = delete;
    cRange& operator=(const cRange&) = delete;
    ~cRange() override;

    // The segments of a ring: trunc(2 x minSegmentWidth x radius x pi) in 3..section (3 for a value that is
    // no number).
    static int32_t SegmentCount(float radius, float minSegmentWidth, int32_t section);

    int32_t GetSection() const { return m_Section; }
    // Below 3 is ignored, above the most the indices hold is held there; the mesh is made again.
    virtual void SetSection(int32_t section);
    const cString& GetTexture() const { return m_TextureName; }
    virtual void SetTexture(cString name);
    float GetWidth() const { return m_Width; }
    virtual void SetWidth(float width) { m_Width = width; }
    float GetRollSpeed() const { return m_RollSpeed; }
    virtual void SetRollSpeed(float speed) { m_RollSpeed = speed; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    virtual void SetFadeSpeed(float speed) { m_FadeSpeed = speed; }
    float GetTileNum() const { return m_TileNum; }
    virtual void SetTileNum(float tiles) { m_TileNum = tiles; }
    float GetMinSegmentWidth() const { return m_MinSegmentWidth; }
    virtual void SetMinSegmentWidth(float width) { m_MinSegmentWidth = width; }

    // Writes the ring around the centre and marks it active; a centre or radius that is no finite number
    // builds nothing.
    virtual void Build(const tVec3& centre, float radius, uint32_t colour);
    // Every frame of the owner: fades and renders.
    virtual void Draw();
    cObject* Clone(uint32_t flags) override;

    bool IsActive() const { return m_Active; }
    void SetActive(bool active) { m_Active = active; }
    float GetFade() const { return m_Fade; }
    void SetFade(float fade) { m_Fade = fade; }
    uint32_t GetColour() const { return m_Colour; }
    // The segments the last Build wrote.
    int32_t GetBuiltSegments() const { return m_BuiltSegments; }
    cTModel* GetModel() const { return m_Model.Get(); }
    cTMaterial* GetMaterial() const { return m_Material.Get(); }
    cTTexture* GetTextureObject() const { return m_Texture.Get(); }

protected:
    static void DescribeClass(cClassDescriptor& descriptor);
    void CopyStateTo(cRange& copy) const;

private:
    void BuildMesh();

    int32_t m_Section = 128;
    cString m_TextureName;
    float m_Width = 1.0f;
    float m_RollSpeed = 0.025f;
    float m_FadeSpeed = 0.5f;
    float m_TileNum = 1.0f;
    float m_MinSegmentWidth = 1.0f;
    tRefPtr<cTMaterial> m_Material;
    tRefPtr<cTTexture> m_Texture;
    tRefPtr<cTModel> m_Model;
    uint32_t m_Colour = 0xFFFFFFFFu;
    bool m_Active = false;
    float m_Fade = 0.0f;
    int32_t m_BuiltSegments = 0;
};

class cCmdIcon : public cRange
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdIcon)

    cCmdIcon() = default;

    float GetDuration() const { return m_Duration; }
    virtual void SetDuration(float duration) { m_Duration = duration; }
    tVec3 GetPosition() const { return m_Position; }
    virtual void SetPosition(tVec3 position) { m_Position = position; }
    float GetRadiusStart() const { return m_RadiusStart; }
    virtual void SetRadiusStart(float r) { m_RadiusStart = r; }
    float GetRadiusEnd() const { return m_RadiusEnd; }
    virtual void SetRadiusEnd(float r) { m_RadiusEnd = r; }
    float GetWidthStart() const { return m_WidthStart; }
    virtual void SetWidthStart(float w) { m_WidthStart = w; }
    float GetWidthEnd() const { return m_WidthEnd; }
    virtual void SetWidthEnd(float w) { m_WidthEnd = w; }
    uint32_t GetColorStart() const { return m_ColorStart; }
    virtual void SetColorStart(uint32_t c) { m_ColorStart = c; }
    uint32_t GetColorEnd() const { return m_ColorEnd; }
    virtual void SetColorEnd(uint32_t c) { m_ColorEnd = c; }

    // Active from now ("GUI" time).
    virtual void Start();
    // Every frame: grows, fades and draws while it lives.
    virtual void Update();
    cObject* Clone(uint32_t flags) override;
    // The radius the last Update built.
    float GetLastRadius() const { return m_LastRadius; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_Duration = 3.0f;
    tVec3 m_Position;
    float m_RadiusStart = 10.0f;
    float m_RadiusEnd = 20.0f;
    float m_WidthStart = 1.0f;
    float m_WidthEnd = 2.0f;
    uint32_t m_ColorStart = 0xFF808080u;
    uint32_t m_ColorEnd = 0xFFFFFFFFu;
    float m_StartTime = 0.0f;
    float m_LastRadius = 0.0f;
};

class cRangeIcon : public cRange
{
public:
    QV_DECLARE_DESCRIPTOR(cRangeIcon)

    cRangeIcon() = default;

    float GetRadius() const { return m_Radius; }
    virtual void SetRadius(float radius) { m_Radius = radius; }
    uint32_t GetColor() const { return m_Color; }
    virtual void SetColor(uint32_t colour) { m_Color = colour; }
    virtual void Show(const tVec3& centre) { Build(centre, m_Radius, m_Color); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_Radius = 10.0f;
    uint32_t m_Color = 0xFFFFFFFFu;
};

// The level's temporary copies of rings (the markers units leave); owns them.
class cRangeManager : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRangeManager)

    cRangeManager() = default;
    cRangeManager(const cRangeManager&) = delete;
    cRangeManager& operator=(const cRangeManager&) = delete;
    ~cRangeManager() override { Clear(); }

    // A copy of the template, or null once the most copies are alive (or for no template).
    cRange* AddRange(const cRange* templateRange);
    // Draws the living copies; those that have faded out go.
    void Update();
    void Clear();
    int32_t GetMaxCount() const { return m_MaxCount; }
    // Held to 0..65535.
    virtual void SetMaxCount(int32_t count);
    int32_t GetCount() const { return m_Ranges.GetCount(); }
    cRange* GetRange(int32_t index) const { return m_Ranges[index]; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tArray<cRange*> m_Ranges{8};
    int32_t m_MaxCount = 100;
};

// The eleven shared rings of the game, by the section names of "inf/Game.inf", in the game's order.
inline constexpr const char* kGameMarkerNames[] = {"RangeSight",   "RangePrimary",  "RangeSecondary", "RangeHealRepair",
                                                   "RangeSapper",  "IconMove",      "IconAttack",     "IconAirStrike",
                                                   "IconRecon",    "IconArtillery", "MoveTarget"};
// Makes each of the game's rings that is missing, of its class, and reads its section "<name> : <class>" of
// the file's root (a missing section or root leaves the defaults). Errors in a section are reported.
void LoadGameMarkers(cQVGame& game, cInfSection* root);
// Writes the file LoadGameMarkers and the game's start read: each of the game's rings as "<name> : <class>" in
// the game's order, then "MeleeIcon" with its "Name", "Speed" and "Front". Whole or not at all: throws
// cFileException* when the file cannot be written, and the old file stays.
void SaveGameMarkers(const cQVGame& game, const cString& fileName);
// The game's ring of that name, or null.
cRange* FindGameMarker(const char* name);
// The level's range manager (null without a running level).
cRangeManager* GetLevelRangeManager();
// What the actors' overlays pass on (ShowRangeCircle, NewMoveMarker, PlaceMoveMarker): the game's ring of that
// name built around the place for this frame, in its last colour or in the one given; a copy of the game's
// "MoveTarget" in the level's range manager (null when it is full or there is none); a marker shown at a place.
void ShowGameRange(const char* name, const tVec3& centre, float radius);
void ShowGameRange(const char* name, const tVec3& centre, float radius, uint32_t colour);
cReferencedObject* NewGameMoveMarker();
void PlaceGameMoveMarker(cReferencedObject* marker, const tVec3& place);
