/*
 * Draws textured rings that lie on the terrain, and keeps the game's named rings and temporary
 * copies of them. Build writes a ring's vertices and marks it active; Draw moves the fade, tints
 * and renders the model, then clears the mark. A ring thus stays lit while a Build precedes each
 * Draw, and fades out on its last geometry once the Builds stop. An order icon drives both from
 * its own age, and the range manager draws its copies until they are dark. The functions at the
 * end load, save and look up the named rings.
 */
#include "Source/UI/Range.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/Water.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
constexpr char kRangeTextureFilter[] = "DDS Files (*.dds)|*.dds||";
constexpr char kRangeMaterialName[] = "ADDSMOOTH.MAT";
// Positions, the first texture coordinates, triangles and their set; the colour is the model's tint.
constexpr uint32_t kRangeStreams = kBufferPositions | kBufferTexCoords0 | kBufferTriangles | kBufferTriangleSets;
constexpr uint32_t kRangeMaterialLoad = 1;
constexpr uint32_t kRangeModelLayout = 0x1000;
constexpr uint32_t kRangeMaterialFirstFlag = 1;
constexpr float kRangeTwoPi = 2.0f * std::numbers::pi_v<float>;

float RangeGuiTime() { return GetTimeManager()->GetTime(kGuiDomain); }

float RangeGroundHeight(float x, float y)
{
    // Without a world or a height map the ground counts as height 0, so a ring can still be built,
    // lying flat.
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const cTerrainMap* map = world != nullptr ? world->GetHeightMap() : nullptr;
    return map != nullptr ? map->SampleBilinear(x, y) : 0.0f;
}

bool IsFiniteVec(const tVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Fades by darkening: red, green and blue are multiplied by i / 256, while alpha is forced to
// opaque whatever the colour had. With i at 255, a channel of 255 becomes 254.
uint32_t ScaleColour(uint32_t colour, int32_t i)
{
    const auto channel = [&](int shift) { return ((((colour >> shift) & 0xFFu) * uint32_t(i)) >> 8) << shift; };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Mixes all four channels, alpha included. A weight of 0 gives the first colour and 256 would give
// exactly the second, since the shift divides by 256.
uint32_t BlendColour(uint32_t from, uint32_t to, int32_t w)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int32_t a = int32_t((from >> shift) & 0xFFu);
        const int32_t b = int32_t((to >> shift) & 0xFFu);
        // The difference may be negative: shifted as the arithmetic shift it is.
        const int32_t c = a + (((b - a) * w) >> 8);
        out |= uint32_t(std::clamp(c, 0, 255)) << shift;
    }
    return out;
}
} // namespace

// ---- cRange ----

void cRange::DescribeClass(cClassDescriptor& descriptor)
{
    using R = cRange;
    descriptor.AddProperty(cProperty::InitInt<&R::GetSection, &R::SetSection>("Section"));
    descriptor.AddProperty(cProperty::InitString<&R::GetTexture, &R::SetTexture>("Texture"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kRangeTextureFilter));
    descriptor.AddProperty(cProperty::InitFloat<&R::GetWidth, &R::SetWidth>("Width"));
    descriptor.AddProperty(cProperty::InitFloat<&R::GetRollSpeed, &R::SetRollSpeed>("RollSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&R::GetFadeSpeed, &R::SetFadeSpeed>("FadeSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&R::GetTileNum, &R::SetTileNum>("TileNum"));
    descriptor.AddProperty(cProperty::InitFloat<&R::GetMinSegmentWidth, &R::SetMinSegmentWidth>("MinSegmentWidth"));
}

QV_DEFINE_DESCRIPTOR(cRange, cReferencedObject, Creatable, &cRange::DescribeClass)

cRange::cRange()
{
    // The texture is made before the material that takes it in slot 0, and the mesh comes last
    // because BuildMesh puts the material into the model.
    m_Texture = new cTTexture();
    m_Texture->Register();
    m_Material = new cTMaterial();
    m_Material->Register();
    m_Material->SetName(kRangeMaterialName);
    m_Material->m_Textures[0] = m_Texture;
    m_Material->SetFlags(m_Material->GetFlags() | kRangeMaterialFirstFlag);
    m_Material->RequestLoad(kRangeMaterialLoad);
    BuildMesh();
}

cRange::~cRange() = default;

int32_t cRange::SegmentCount(float radius, float minSegmentWidth, int32_t section)
{
    // The value multiplies the circumference, so it acts as segments per unit of length, and a
    // larger one gives a finer ring. With 1 and a section of 128, radius 10 gives 62.8 and so 62
    // segments; radius 30 gives 188, which is held to 128.
    const float wanted = std::trunc(2.0f * minSegmentWidth * radius * std::numbers::pi_v<float>);
    const int32_t most = std::clamp(section, kMinSection, kMaxSection);
    // Compared as floats first: a value that is no number, or too large for an int, never reaches the cast.
    if (!(wanted >= float(kMinSection)))
        return kMinSection;
    if (wanted >= float(most))
        return most;
    return int32_t(wanted);
}

void cRange::SetSection(int32_t section)
{
    if (section < kMinSection)
        return;
    m_Section = std::min(section, kMaxSection);
    BuildMesh();
}

// Makes a model with room for the most segments m_Section allows and writes its triangles once.
// Build later fills vertices and narrows the triangle set, so a changing radius needs no new
// buffers. For 128 segments that is 258 vertices and 256 triangles.
void cRange::BuildMesh()
{
    const int32_t s = m_Section;
    m_Model = new cTModel();
    m_Model->Register();
    m_Model->SetName("Range");
    m_Model->CreateBuffers(2 * s + 2, 0, 2 * s, 1, kRangeStreams);
    // Rebuilt wherever it is drawn: a box of the last build would cull the next one.
    m_Model->SetRenderFlags(m_Model->GetRenderFlags() | kModelAlwaysVisible);
    if (cTTriBuffer* triangles = m_Model->m_Triangles.Get())
        if (tTriangleIndices* out = triangles->Lock())
        {
            // A segment is a quad of two triangles between neighbouring vertex pairs, with the
            // inner vertex at the even index and the outer one at the odd. The first quad is 0, 1,
            // 2 and 1, 3, 2. The last one of 128 ends at vertex 257, in the extra pair that closes
            // the ring.
            for (int32_t k = 0; k < 2 * s; k += 2)
            {
                const auto v = uint16_t(k);
                out[k] = tTriangleIndices{{v, uint16_t(v + 1), uint16_t(v + 2)}};
                out[k + 1] = tTriangleIndices{{uint16_t(v + 1), uint16_t(v + 3), uint16_t(v + 2)}};
            }
            triangles->Unlock();
        }
    if (cTTrisetBuffer* sets = m_Model->m_TriangleSets.Get())
        if (tTriangleSet* out = sets->Lock())
        {
            out[0] = tTriangleSet{0, uint32_t(2 * s + 2), 0, uint32_t(2 * s), 0};
            sets->Unlock();
        }
    m_Model->m_Materials.SetAt(0, m_Material.Get());
    m_Model->RequestLoad(kRangeModelLayout);
    // The new model holds no ring yet. Zero keeps Draw from rendering it until the next Build has
    // written the vertices.
    m_BuiltSegments = 0;
}

void cRange::SetTexture(cString name)
{
    // An empty name is recorded, but the texture in use stays.
    m_TextureName = name;
    if (name.IsEmpty())
        return;
    m_Texture = FindOrReloadTexture(name, m_Texture);
    // The material keeps its own reference, so it has to be pointed at the result as well, or it
    // would go on drawing the former texture.
    m_Material->m_Textures[0] = m_Texture;
}

void cRange::Build(const tVec3& centre, float radius, uint32_t colour)
{
    // Stored even when the checks below refuse the build. In that case the ring is not marked
    // active and its old vertices stay.
    m_Colour = colour;
    if (!IsFiniteVec(centre) || !std::isfinite(radius) || !std::isfinite(m_Width))
        return;
    const int32_t n = SegmentCount(radius, m_MinSegmentWidth, m_Section);
    // The whole ring of vertices is turned, which makes the texture roll. The speed is in turns
    // per unit of GUI time: 0.025 takes 40 units for one turn. Heights are sampled at the turned
    // places, so the band still follows the ground.
    const float a0 = kRangeTwoPi * m_RollSpeed * RangeGuiTime();
    const float step = kRangeTwoPi / float(n);
    // TileNum is the repeat count at the full section count; a coarser ring gets proportionally
    // fewer. With 62 of 128 segments and 8 tiles, 3.875 becomes 3. The count is cut to a whole
    // number so that the texture meets itself where the ring closes.
    const float repeats = std::trunc(float(n) / float(m_Section) * m_TileNum);
    // A repeat count that is no number or would run the coordinates off any scale gives none.
    const float k = repeats >= 0.0f && repeats <= float(kMaxSection) ? repeats : 0.0f;
    const float du = k / float(n);
    // A texture without height (none loaded yet, or an empty file) counts as no texture.
    const int32_t texels = m_Texture ? m_Texture->GetHeight() : 0;
    // The band's edges sample one texel in from the texture's top and bottom: a height of 64 gives
    // 0.015625 and 0.984375. Without a texture they are 0 and 1.
    const float vA = texels > 0 ? 1.0f / float(texels) : 0.0f;
    const float vB = texels > 0 ? 1.0f - vA : 1.0f;
    const float ri = radius - m_Width * 0.5f;
    const float ro = radius + m_Width * 0.5f;
    cTPositionBuffer* positions = m_Model->m_Streams.GetPositions(0);
    cTVector2Buffer* uvs = m_Model->m_Streams.GetTexCoords(0);
    tVec3* p = positions != nullptr ? positions->Lock() : nullptr;
    tVec2* t = uvs != nullptr ? uvs->Lock() : nullptr;
    // Vertices are written when both buffers are locked. Each lock is released on its own below,
    // so one that succeeded alone is not left held.
    if (p != nullptr && t != nullptr)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            const float a = a0 + float(i) * step;
            const float c = std::cos(a);
            const float s = std::sin(a);
            const tVec2 in(centre.x + ri * c, centre.y + ri * s);
            const tVec2 out(centre.x + ro * c, centre.y + ro * s);
            const float hI = RangeGroundHeight(in.x, in.y) + kLift;
            const float hO = RangeGroundHeight(out.x, out.y) + kLift;
            // On a slope the line from the inner to the outer point is longer than the width,
            // because the height difference adds to it. Both ends are pulled in equally until the
            // band measures m_Width along the slope. With width 2 and a height difference of 1.5
            // the length is 2.5 and q is 0.1, so each end moves 0.25 and 2 remains.
            const tVec3 d(out.x - in.x, out.y - in.y, hO - hI);
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // A band of no length (width 0) has nothing to pull together.
            const float q = length > 0.0f ? (length - m_Width) * 0.5f / length : 0.0f;
            p[2 * i] = tVec3(in.x + q * d.x, in.y + q * d.y, hI + q * d.z);
            p[2 * i + 1] = tVec3(out.x - q * d.x, out.y - q * d.y, hO - q * d.z);
            t[2 * i] = tVec2(float(i) * du, vA);
            t[2 * i + 1] = tVec2(float(i) * du, vB);
        }
        // The closing pair repeats the first positions but carries the texture coordinate on to
        // its full count. Sharing the first pair instead would run the whole texture backwards
        // across the last quad.
        p[2 * n] = p[0];
        p[2 * n + 1] = p[1];
        t[2 * n] = tVec2(float(n) * du, vA);
        t[2 * n + 1] = tVec2(float(n) * du, vB);
    }
    if (p != nullptr)
        positions->Unlock();
    if (t != nullptr)
        uvs->Unlock();
    if (cTTrisetBuffer* sets = m_Model->m_TriangleSets.Get())
        if (tTriangleSet* out = sets->Lock())
        {
            // Limits rendering to the n segments just written. The triangles were laid down in
            // ring order, so the first 2n of them use just the first 2n + 2 vertices, and stale
            // ones beyond are not drawn.
            out[0] = tTriangleSet{0, uint32_t(2 * n + 2), 0, uint32_t(2 * n), 0};
            sets->Unlock();
        }
    m_BuiltSegments = n;
    m_Active = true;
}

void cRange::Draw()
{
    // An inactive ring still gets through while its fade is above zero, which is what lets it fade
    // out after the last Build.
    if (!m_Active && !(m_Fade > 0.0f))
        return;
    // The screens' cut-scene mode, which hides the rings, comes with the screens.
    const float e = GetTimeManager()->GetDeltaTime(kGuiDomain);
    // FadeSpeed is the time a full fade takes, not a rate: at 0.5, a frame of 0.1 changes the fade
    // by 0.2. The negated test also catches a value that is no number.
    if (!(m_FadeSpeed > 0.0f))
        // No fade time: in and out at once.
        m_Fade = m_Active ? 1.0f : 0.0f;
    else if (m_Active)
        m_Fade = std::min(1.0f, m_Fade + e / m_FadeSpeed);
    else
        m_Fade -= e / m_FadeSpeed;
    // Fading out can carry m_Fade a little below zero, so the level is held to 0..255 before it
    // tints the model. A fade of 0.5 gives 127.
    const float scaled = m_Fade * 255.0f;
    const int32_t i = scaled > 0.0f ? int32_t(std::min(scaled, 255.0f)) : 0;
    m_Model->SetColor(ScaleColour(m_Colour, i));
    if (m_BuiltSegments > 0)
        m_Model->Render(0);
    // The mark lasts for one Draw. A ring not built again before the next one starts to fade.
    m_Active = false;
}

// Hands over the run-time state that has no described property. The count of built segments is not
// passed on, as the vertices belong to the other ring's model.
void cRange::CopyStateTo(cRange& copy) const
{
    copy.m_Colour = m_Colour;
    copy.m_Active = m_Active;
    copy.m_Fade = m_Fade;
}

cObject* cRange::Clone(uint32_t flags)
{
    cObject* made = cReferencedObject::Clone(flags);
    if (auto* copy = dynamic_cast<cRange*>(made))
        CopyStateTo(*copy);
    // Returned even when it is no cRange, in which case the state is simply not copied.
    return made;
}

// ---- cCmdIcon ----

void cCmdIcon::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cCmdIcon;
    // Set at run time: the property grid leaves them out.
    if (cProperty* width = descriptor.FindProperty("Width"))
        width->SetAttribute(kAttributeHidden, new cAttribute());
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDuration, &C::SetDuration>("Duration"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetPosition, &C::SetPosition>("Position"))
        ->SetAttribute(kAttributeHidden, new cAttribute());
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRadiusStart, &C::SetRadiusStart>("RadiusStart"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRadiusEnd, &C::SetRadiusEnd>("RadiusEnd"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetWidthStart, &C::SetWidthStart>("WidthStart"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetWidthEnd, &C::SetWidthEnd>("WidthEnd"));
    descriptor.AddProperty(cProperty::InitColor<&C::GetColorStart, &C::SetColorStart>("ColorStart"));
    descriptor.AddProperty(cProperty::InitColor<&C::GetColorEnd, &C::SetColorEnd>("ColorEnd"));
}

QV_DEFINE_DESCRIPTOR(cCmdIcon, cRange, Creatable, &cCmdIcon::DescribeClass)

void cCmdIcon::Start()
{
    SetActive(true);
    // The icon's age is counted from here. The fade is left as it is, so an icon restarted while
    // visible goes on from its present brightness.
    m_StartTime = RangeGuiTime();
}

// Works out the icon's age, interpolates radius, width and colour from it, then builds and draws
// the ring. As Draw clears the active mark, it is the fade above zero that carries the icon into
// the next call.
void cCmdIcon::Update()
{
    if (!IsActive() && !(GetFade() > 0.0f))
        return;
    const float e = RangeGuiTime() - m_StartTime;
    // Also covers a duration of 0 or less, or one that is no number: the icon shows nothing.
    if (!(e < m_Duration))
    {
        // Both are cleared, so later calls return at the first check until Start is called again.
        SetActive(false);
        SetFade(0.0f);
        return;
    }
    // The share of the life that has passed. With the default values, an age of 1.5 out of 3 gives
    // 0.5: radius 15, width 1.5 and a blend weight of 128, which takes a channel from 0x80 to 191
    // on its way to 0xFF.
    const float f = e / m_Duration;
    m_LastRadius = m_RadiusStart + (m_RadiusEnd - m_RadiusStart) * f;
    // Must precede Build, which reads the width for the band's edges.
    SetWidth(m_WidthStart + (m_WidthEnd - m_WidthStart) * f);
    const float w = std::trunc(f * 256.0f);
    // An age below zero, from a clock set back, gives weight 0 and so the start colour.
    const int32_t weight = w > 0.0f ? int32_t(std::min(w, 256.0f)) : 0;
    Build(m_Position, m_LastRadius, BlendColour(m_ColorStart, m_ColorEnd, weight));
    // Has to stand between Build, which marks the ring active, and Draw, which fades out just an
    // inactive one. With a duration of 3 and a fade time of 0.5 the fade-out begins after 2 and is
    // done at about 2.5, ahead of the end of the duration.
    if (e > m_Duration - 2.0f * GetFadeSpeed())
        SetActive(false);
    Draw();
}

cObject* cCmdIcon::Clone(uint32_t flags)
{
    cObject* made = cRange::Clone(flags);
    // The start time is no described property, so it is copied by hand; the copy then has the same
    // age as the original.
    if (auto* copy = dynamic_cast<cCmdIcon*>(made))
        copy->m_StartTime = m_StartTime;
    return made;
}

// ---- cRangeIcon ----

void cRangeIcon::DescribeClass(cClassDescriptor& descriptor)
{
    using I = cRangeIcon;
    descriptor.AddProperty(cProperty::InitFloat<&I::GetRadius, &I::SetRadius>("Radius"));
    // Separate from the colour cRange keeps: this one is the setting that Show passes to Build,
    // the other is what the last Build received.
    descriptor.AddProperty(cProperty::InitColor<&I::GetColor, &I::SetColor>("Color"));
}

QV_DEFINE_DESCRIPTOR(cRangeIcon, cRange, Creatable, &cRangeIcon::DescribeClass)

// ---- cRangeManager ----

void cRangeManager::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cRangeManager;
    descriptor.AddProperty(cProperty::InitInt<&M::GetMaxCount, &M::SetMaxCount>("MaxCount"));
}

QV_DEFINE_DESCRIPTOR(cRangeManager, cReferencedObject, Creatable, &cRangeManager::DescribeClass)

cRange* cRangeManager::AddRange(const cRange* templateRange)
{
    if (templateRange == nullptr || m_Ranges.GetCount() >= m_MaxCount)
        return nullptr;
    // Clone is not const, hence the cast. It is virtual, so a cRangeIcon template gives a
    // cRangeIcon copy, which PlaceGameMoveMarker relies on.
    auto* copy = dynamic_cast<cRange*>(const_cast<cRange*>(templateRange)->Clone(0));
    if (copy == nullptr)
        return nullptr;
    // The manager owns the copy, and the caller's pointer is borrowed. A copy of a dark, inactive
    // template must be built before the next Update, which would otherwise delete it; it is also
    // deleted once it has faded out.
    m_Ranges.Add(copy);
    return copy;
}

void cRangeManager::Update()
{
    // The index moves on just for a copy that stays. A removed one is replaced by the last entry,
    // which is then examined in the same slot: A, B, C with A dark becomes C, B and goes on with
    // C. The order of the copies is therefore not kept.
    for (int32_t i = 0; i < m_Ranges.GetCount();)
    {
        cRange* range = m_Ranges[i];
        if (range->IsActive() || range->GetFade() > 0.0f)
        {
            range->Draw();
            ++i;
            continue;
        }
        range->Delete();
        m_Ranges[i] = m_Ranges[m_Ranges.GetCount() - 1];
        m_Ranges.SetCount(m_Ranges.GetCount() - 1);
    }
}

void cRangeManager::Clear()
{
    for (cRange* range : m_Ranges)
        range->Delete();
    m_Ranges.SetCount(0);
}

// Lowering the limit removes no living copies; AddRange merely refuses new ones until the count
// has dropped below it.
void cRangeManager::SetMaxCount(int32_t count) { m_MaxCount = std::clamp(count, 0, 65535); }

// ---- the game's rings ----

namespace
{
// Ties a ring's section name and class to the game's getter and setter, so that loading, saving
// and lookup share one table.
struct sGameMarkerSlot
{
    const char* Name;
    const char* ClassName;
    cObject* (cQVGame::*Get)() const;
    void (cQVGame::*Set)(cObject*);
};

// The order here is the order in which the rings are saved. A class name has to be one
// MakeGameMarker tests for, since it makes a plain cRange for the rest.
const sGameMarkerSlot kGameMarkerSlots[] = {
    {"RangeSight", "cRange", &cQVGame::GetRangeSight, &cQVGame::SetRangeSight},
    {"RangePrimary", "cRange", &cQVGame::GetRangePrimary, &cQVGame::SetRangePrimary},
    {"RangeSecondary", "cRange", &cQVGame::GetRangeSecondary, &cQVGame::SetRangeSecondary},
    {"RangeHealRepair", "cRange", &cQVGame::GetRangeHealRepair, &cQVGame::SetRangeHealRepair},
    {"RangeSapper", "cRange", &cQVGame::GetRangeSapper, &cQVGame::SetRangeSapper},
    {"IconMove", "cCmdIcon", &cQVGame::GetIconMove, &cQVGame::SetIconMove},
    {"IconAttack", "cCmdIcon", &cQVGame::GetIconAttack, &cQVGame::SetIconAttack},
    {"IconAirStrike", "cCmdIcon", &cQVGame::GetIconAirStrike, &cQVGame::SetIconAirStrike},
    {"IconRecon", "cCmdIcon", &cQVGame::GetIconRecon, &cQVGame::SetIconRecon},
    {"IconArtillery", "cCmdIcon", &cQVGame::GetIconArtillery, &cQVGame::SetIconArtillery},
    {"MoveTarget", "cRangeIcon", &cQVGame::GetMoveTarget, &cQVGame::SetMoveTarget},
};

cObject* MakeGameMarker(const char* className)
{
    const cString name(className);
    if (name == "cCmdIcon")
        return new cCmdIcon();
    if (name == "cRangeIcon")
        return new cRangeIcon();
    return new cRange();
}

// "<name> : <class>", the blanks optional, the case of the name ignored.
cInfSection* FindMarkerSection(cInfSection& root, const char* name)
{
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection* section = root.GetSection(i);
        // "IconMove : cCmdIcon" is cut to "IconMove " and trimmed. A name without a colon is
        // compared whole, the class after the colon is not checked, and the first match wins.
        const int32_t colon = section->Name.Find(":");
        cString head = colon < 0 ? section->Name : section->Name.Left(colon);
        head.Trim();
        if (head.CompareNoCase(name) == 0)
            return section;
    }
    return nullptr;
}
} // namespace

void LoadGameMarkers(cQVGame& game, cInfSection* root)
{
    for (const sGameMarkerSlot& slot : kGameMarkerSlots)
    {
        // A ring that already exists is neither replaced nor read again, so a second call fills
        // just the empty slots.
        if ((game.*slot.Get)() != nullptr)
            continue;
        // The marker is handed to the game before its section is read, so the slot is filled even
        // when the section is missing or fails.
        cObject* marker = MakeGameMarker(slot.ClassName);
        (game.*slot.Set)(marker);
        cInfSection* section = root != nullptr ? FindMarkerSection(*root, slot.Name) : nullptr;
        if (section == nullptr)
            continue;
        // Caught per slot, so an error in one section does not keep the remaining rings from
        // loading. The marker then keeps whatever was read before the error.
        try
        {
            cInfArchive archive;
            cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
            archive.ReadObject(context, marker);
        }
        catch (cException* error)
        {
            const cString text = "inf/Game.inf: " + cString(slot.Name) + ": " + error->GetText() + "\n";
            Platform::DebugOutput(text.GetText());
            // The exception is thrown as a pointer, so the handler has to free it.
            delete error;
        }
    }
}

void SaveGameMarkers(const cQVGame& game, const cString& fileName)
{
    cInfArchive archive;
    cInfFile file;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    // Empty slots are skipped and leave no section in the file.
    for (const sGameMarkerSlot& slot : kGameMarkerSlots)
        if (cObject* marker = (game.*slot.Get)())
            archive.WriteNamed(context, marker, cString(slot.Name));
    // The melee icon is no ring and has no slot in the table, so its three values are written by
    // hand.
    cInfSection* melee = file.GetRoot().AddSection(cString("MeleeIcon"), &file);
    melee->AddEntry(cString("Name"))->AddValue(game.GetMeleeIcon());
    melee->AddEntry(cString("Speed"))->AddValue(game.GetMeleeIconSpeed());
    melee->AddEntry(cString("Front"))->AddValue(game.GetMeleeIconFront() ? 1.0f : 0.0f);
    // The file is put together in memory and written in this one call, after all sections are
    // complete.
    file.WriteFile(fileName);
}

cRange* FindGameMarker(const char* name)
{
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return nullptr;
    // The slots hold plain cObject pointers, hence the cast. The icon classes derive from cRange
    // and are found as well; an empty slot gives null.
    for (const sGameMarkerSlot& slot : kGameMarkerSlots)
        if (cString(slot.Name) == name)
            return dynamic_cast<cRange*>((game->*slot.Get)());
    return nullptr;
}

void ShowGameRange(const char* name, const tVec3& centre, float radius)
{
    if (cRange* range = FindGameMarker(name))
        range->Build(centre, radius, range->GetColour());
}

void ShowGameRange(const char* name, const tVec3& centre, float radius, uint32_t colour)
{
    if (cRange* range = FindGameMarker(name))
        range->Build(centre, radius, colour);
}

cReferencedObject* NewGameMoveMarker()
{
    cRangeManager* manager = GetLevelRangeManager();
    // A missing "MoveTarget" reaches AddRange as a null template and also ends in null. The new
    // marker still has to be placed before it shows.
    return manager != nullptr ? manager->AddRange(FindGameMarker("MoveTarget")) : nullptr;
}

void PlaceGameMoveMarker(cReferencedObject* marker, const tVec3& place)
{
    // A null marker or one of another class is ignored. Show uses the marker's own radius and
    // colour, and has to be repeated while the marker should stay lit.
    if (auto* icon = dynamic_cast<cRangeIcon*>(marker))
        icon->Show(place);
}
