/*
 * Pools effect controllers by name and starts them at a point or on a scene node. Both play
 * methods take an idle controller first, drop the request when the effect does not loop and its
 * place is out of view, then tint the controller if asked and start it. The view test and the
 * light come from one shared world pointer, with a fallback for each while it is null.
 */
#include "Source/Game/Game/RecordSet.h"

#include "Libs/Runtime/ExitList.h"

namespace
{
cRecordSet* g_RecordSet = nullptr;
cEffectPoolWorld* g_EffectPoolWorld = nullptr;

// The view test's margin: a tenth of the screen around it.
constexpr float kViewMargin = 0.1f;
constexpr float kDirectLightShare = 0.7f;

// Nulling the pointer lets a later GetRecordSet make a new pool instead of handing out the deleted
// one.
void DestroyRecordSet()
{
    delete g_RecordSet;
    g_RecordSet = nullptr;
}

bool IsPointInView(const tVec3& point)
{
    return g_EffectPoolWorld == nullptr || g_EffectPoolWorld->IsInView(point.x, point.y, point.z, false, kViewMargin);
}

// The shift picks the same byte from both colours. The sum is clamped before it is truncated, so
// 254.9 gives 254 and 300 gives 255.
int32_t LitChannel(uint32_t ambient, uint32_t direct, int32_t shift, const sEffectLighting& lighting)
{
    const float value = float((ambient >> shift) & 0xFFu) * lighting.ambientIntensity +
                        lighting.dirLightIntensity * float((direct >> shift) & 0xFFu) * kDirectLightShare;
    const float clamped = value > 255.0f ? 255.0f : value;
    // Lights of negative intensity give no channel below black.
    return clamped > 0.0f ? int32_t(clamped) : 0;
}
} // namespace

// The pointer is kept and used by later play calls, so null has to be set here before the world it
// names is destroyed.
void SetEffectPoolWorld(cEffectPoolWorld* world)
{
    g_EffectPoolWorld = world;
}

cEffectPoolWorld* GetEffectPoolWorld()
{
    return g_EffectPoolWorld;
}

cRecordSet* GetRecordSet()
{
    if (g_RecordSet == nullptr)
    {
        g_RecordSet = new cRecordSet();
        RegisterAtExit(&DestroyRecordSet);
    }
    return g_RecordSet;
}

tMatrix4 MakeSurfaceMatrix(const tVec3& position, const tVec3& normal)
{
    tMatrix4 matrix = tMatrix4::Identity;
    if (normal.z != 1.0f)
    {
        // For the normal (1, 0, 0) this gives x = (0, -1, 0) and y = (0, 0, -1). Only x and y are
        // normalized; the normal is stored as passed, so it must have unit length for an unscaled
        // third row.
        const tVec3 x = normal.Cross(tVec3{0.0f, 0.0f, 1.0f}).Normalized();
        const tVec3 y = normal.Cross(x).Normalized();
        const tVec3 rows[3] = {x, y, normal};
        for (int32_t row = 0; row < 3; ++row)
        {
            matrix[row * 4 + 0] = rows[row].x;
            matrix[row * 4 + 1] = rows[row].y;
            matrix[row * 4 + 2] = rows[row].z;
        }
    }
    matrix[12] = position.x;
    matrix[13] = position.y;
    matrix[14] = position.z;
    return matrix;
}

uint32_t MakeLitColor(const sEffectLighting& lighting)
{
    const uint32_t red = uint32_t(LitChannel(lighting.ambientColor, lighting.dirLightColor, 16, lighting));
    const uint32_t green = uint32_t(LitChannel(lighting.ambientColor, lighting.dirLightColor, 8, lighting));
    const uint32_t blue = uint32_t(LitChannel(lighting.ambientColor, lighting.dirLightColor, 0, lighting));
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

cRecordSet::~cRecordSet()
{
    Clear();
}

cECSimple* cRecordSet::MakeInstance(sRecord& record)
{
    auto* instance = static_cast<cECSimple*>(record.effectTemplate->CreateController());
    record.instances.Add(instance);
    return instance;
}

// Any name gets a record, whether or not such an effect exists; the record starts without
// controllers.
cRecordSet::sRecord* cRecordSet::FindOrAddRecord(const cString& name)
{
    if (sRecord* record = m_Records.Find(name))
        return record;
    auto* record = new sRecord();
    record->effectTemplate = new cECSimpleBase();
    record->effectTemplate->SetName(name);
    m_Records.Insert(name, record);
    return record;
}

// The first idle controller in order of creation is returned, but not reserved: until it becomes
// active, the next call for the name gets the same one.
cECSimple* cRecordSet::AcquireEffect(const cString& name)
{
    sRecord* record = FindOrAddRecord(name);
    for (cECSimple* instance : record->instances)
        if (!instance->IsActive())
            return instance;
    return MakeInstance(*record);
}

cECSimpleBase* cRecordSet::GetEffectTemplate(const cString& name)
{
    return FindOrAddRecord(name)->effectTemplate;
}

void cRecordSet::PlayEffectAt(const cString& name, const tVec3& position, const tVec3& normal, bool lit)
{
    // Only a controller can tell whether the effect loops, so it is acquired before the view test.
    // A dropped request therefore still leaves its controller in the pool for the next call.
    cECSimple* instance = AcquireEffect(name);
    if (!instance->IsLooping() && !IsPointInView(position))
        return;
    if (lit)
        LightEffect(*instance);
    instance->Play();
    instance->SetMatrix(MakeSurfaceMatrix(position, normal));
}

void cRecordSet::PlayEffectOnNode(const cString& name, const tRefPtr<cTNode>& node, bool lit)
{
    cECSimple* instance = AcquireEffect(name);
    if (!instance->IsLooping())
    {
        if (node.Get() == nullptr)
            return;
        const tMatrix4& world = node->GetWorldMatrix();
        if (!IsPointInView(tVec3{world[12], world[13], world[14]}))
            return;
    }
    // The controller may have served another node before, so Remove comes ahead of the new start
    // and binding.
    instance->Remove();
    if (lit)
        LightEffect(*instance);
    instance->Play();
    instance->SetNode(node.Get());
}

void cRecordSet::LightEffect(cECSimple& instance)
{
    // Without a world the default lighting gives 80 + 178.5 = 258.5 per channel, held at 255:
    // opaque white.
    const sEffectLighting lighting = g_EffectPoolWorld != nullptr ? g_EffectPoolWorld->GetLighting() : sEffectLighting{};
    instance.SetColor(MakeLitColor(lighting));
}

void cRecordSet::Clear()
{
    // Controllers go before the template that made them. Pointers handed out earlier must not be
    // used afterwards, but the pool itself stays usable and builds new records on request.
    for (sRecord* record : m_Records.TakeValues())
    {
        for (cECSimple* instance : record->instances)
            instance->Delete();
        record->effectTemplate->Delete();
        delete record;
    }
}

int32_t cRecordSet::GetInstanceCount(const cString& name) const
{
    // A plain lookup, so asking about an unknown name adds no record.
    const sRecord* record = m_Records.Find(name);
    return record != nullptr ? record->instances.GetCount() : 0;
}

cECSimple* cRecordSet::GetInstance(const cString& name, int32_t index) const
{
    const sRecord* record = m_Records.Find(name);
    if (record == nullptr || index < 0 || index >= record->instances.GetCount())
        return nullptr;
    return record->instances[index];
}
