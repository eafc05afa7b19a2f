/*
 * Runs the game's sound from two timers: the faster serves one of three groups of sound source
 * entities per tick and moves the listener, the slower handles pausing, ambient sounds, speakers
 * and mood music. One shared object does this: InstallGameSound makes and registers it,
 * ConfigureGroups creates the sound groups and starts the timers, and an exit handler takes it
 * down. Volumes are kept in the profile as 0 to 255 and applied as 0 to 1. Attack reports and
 * sightings of enemies leave time stamps, from which the mood track is chosen.
 */
#include "Source/Game/Sound/QVSound.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Sound/AmbientSound.h"
#include "Libs/Engine/Sound/NamedSoundEffectSet.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/Sound/LocalAmbientSound.h"
#include "Source/Game/Sound/MusicList.h"
#include "Source/Game/Sound/SpeechSet.h"
#include "Source/Game/Sound/SoundEffectSet.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
cQVSound* g_Sound = nullptr;
const cSoundGroupNameList* g_EventNames = nullptr;
const cSoundGroupNameList* g_StateNames = nullptr;
cSoundGroup g_InterfaceGroup;
int32_t g_SpeechGroup = -1;
// The source group served last, 1 to 3; the next tick moves on before it serves.
int32_t g_SourceCounter = 1;

// Fifteen ticks a second over three groups serve each source entity five times a second.
constexpr float kSourceFrequency = 15.0f;
constexpr float kUpdateFrequency = 5.0f;
constexpr int32_t kPerRealSecond = 1;
// This is 1/255, so a stored 255 gives 1.0 and 128 about 0.502.
constexpr float kByteToVolume = 0.003921569f;
constexpr float kAttackMessageSeconds = 15.0f;
constexpr float kAttackRecordSeconds = 20.0f;
constexpr uint32_t kEnabledUnitWarning = 1u;
constexpr int32_t kIgnoredCategory = 80;
constexpr int32_t kSourceGroupCount = 3;
// The named engine stands below this speed (the slots' engine up to it).
constexpr float kNamedStandingSpeed = 0.01f;
// The state of the named engine and turret sounds of an entity that is not active or not visible.
constexpr int32_t kStateSilent = 2;

// Out of 0..255 reads as 255.
constexpr sProfileIntKey kMasterKey{"Options", "MasterVolume", 255, 0, 255, eProfileRange::OutsideReadsAs, 255};
constexpr sProfileIntKey kMusicKey{"Options", "MusicVolume", 128, 0, 255, eProfileRange::OutsideReadsAs, 255};
constexpr sProfileIntKey kFXKey{"Options", "FXVolume", 255, 0, 255, eProfileRange::OutsideReadsAs, 255};
constexpr sProfileIntKey kSpeechKey{"Options", "SpeechVolume", 128, 0, 255, eProfileRange::OutsideReadsAs, 255};

struct cGroupBudget
{
    const char* name;
    int32_t preferred;
    int32_t maximum;
    int64_t tail;
};
// The position in this table is the group's number: ConfigureGroups passes the index where other
// code passes the kGroup constants, so the rows must stay in the order of those constants.
constexpr cGroupBudget kGroups[] = {
    {"Music", 1, 2, 0},       {"Effect", 2, 8, 4000},   {"Engine", 2, 8, 4000},
    {"Shot", 2, 8, 4000},     {"Ambient", 2, 6, 4000},  {"Interface", 1, 2, 4000},
    {"Speech", 1, 2, 0},      {"Message", 1, 2, 0},     {"Default", -1, -1, -1},
};
// Paused with the game: effect, engine, shot, ambient and message sounds.
constexpr int32_t kPausedGroups[] = {kGroupEffect, kGroupEngine, kGroupShot, kGroupAmbient, kGroupMessage};
// FXVolume's groups, in the order they are set.
constexpr int32_t kFXGroups[] = {kGroupInterface, kGroupAmbient, kGroupEffect, kGroupEngine, kGroupShot};

// Both registrations are withdrawn before the delete, and only if they still name this object, so
// one installed later by other code is left alone.
void DestroySound()
{
    if (g_Sound != nullptr && GetGameSound() == g_Sound)
        SetGameSound(nullptr);
    if (g_Sound != nullptr && &GetUnitWarningSeam() == g_Sound)
        SetUnitWarningSeam(nullptr);
    delete g_Sound;
    g_Sound = nullptr;
}

float StoredVolume(const sProfileIntKey& key)
{
    return float(ReadProfileInt(key)) * kByteToVolume;
}

void StoreVolume(const sProfileIntKey& key, float v)
{
    // The conversion truncates: 0.5 gives 127.5, is stored as 127 and reads back as about 0.498. v
    // should lie in 0..1, since stored numbers outside 0..255 read back as 255.
    WriteProfileInt(key, int32_t(v * 255.0f));
}

float GameLogicTime()
{
    return GetTimeManager()->GetTime(cString(kGameLogicDomain));
}

bool GamePaused()
{
    const auto* game = dynamic_cast<cQVGame*>(cGame::FindInstance());
    return game != nullptr && (game->GetPaused() || game->GetGUIPaused());
}

cQVWorld* GameWorld()
{
    cGame* game = cGame::FindInstance();
    return game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr;
}

// An enemy of the player that its enemies see, not of category 80, alive.
bool IsSeenEnemy(cUnit& unit, int32_t playerTeam)
{
    if (unit.GetTeam() == playerTeam || unit.GetDetectionState()->GetVisible() == 0)
        return false;
    const auto* base = dynamic_cast<const cQVEntityBase*>(unit.GetEntityBase());
    if (base == nullptr || base->GetCategory() == kIgnoredCategory)
        return false;
    cDRSimple* receiver = unit.GetDamageReceiver();
    return receiver != nullptr && receiver->GetBody()->GetHP() > 0.0f;
}

// Who answers for a selected unit: the unit, or for a carrier the first crewman in a driver's seat (kinds 3
// and 1), else the first crewman; none for an empty carrier.
cEntity* SelectionSpeaker(cUnit& unit)
{
    cMountPoint* seats = FindEntityComponent<cMountPoint>(&unit);
    if (seats == nullptr)
        return &unit;
    cEntity* first = nullptr;
    for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
    {
        cMountPoint::cMounted* record = seats->GetMountedRecord(i);
        auto* crewman = record != nullptr ? dynamic_cast<cEntity*>(record->GetSoldierRef().Get()) : nullptr;
        if (crewman == nullptr)
            continue;
        if (first == nullptr)
            first = crewman;
        // A seat index outside the carrier's positions cannot make a driver, but its crewman may
        // still be the fallback.
        const int32_t seat = record->GetIndex();
        if (seat >= 0 && seat < seats->GetMountPositionCount() && seats->GetMountPosition(seat) != nullptr)
        {
            const int32_t kind = seats->GetMountPosition(seat)->GetSeatType();
            if (kind == kSeatCarDriver || kind == kSeatMotorDriver)
                return crewman;
        }
    }
    return first;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cQVSound, cObject, NotCreatable)

cQVSound* cQVSound::GetInstance()
{
    if (g_Sound == nullptr)
        g_Sound = new cQVSound();
    return g_Sound;
}

cQVSound* cQVSound::GetIfMade()
{
    return g_Sound;
}

cQVSound::cQVSound()
{
    for (const char* name : {"ShootPrimary", "ShootSecondary", "Hit", "RunOver", "Death"})
        m_EventGroupNames.Names.Add(cString(name));
    m_EventGroupNames.GroupNames.Add(cString("Effect"));
    m_EventGroupNames.GroupNames.Add(cString("Shot"));
    m_EventGroupNames.DefaultGroup = "Effect";
    m_StateGroupNames.Names.Add(cString("Engine"));
    m_StateGroupNames.Names.Add(cString("Turret"));
    m_StateGroupNames.GroupNames.Add(cString("Effect"));
    m_StateGroupNames.GroupNames.Add(cString("Engine"));
    m_StateGroupNames.DefaultGroup = "Effect";
    // Pointers to this object's own members are handed out here, which is why the destructor has
    // to withdraw them.
    g_EventNames = &m_EventGroupNames;
    g_StateNames = &m_StateGroupNames;
    SetNamedSoundGroupLists(g_EventNames, g_StateNames);
}

void cQVSound::StartTimers()
{
    // Runs once per object. It must not be called from the constructor: g_Sound is set only after
    // that returns, so the test below would fail and the exit handler would not be registered.
    if (m_TimersStarted)
        return;
    m_TimersStarted = true;
    cScheduler* scheduler = GetTimeManager();
    scheduler->AddTimer(cString(kSoundDomain), kSourceFrequency, kPerRealSecond, this, &cQVSound::UpdateSoundSources);
    scheduler->AddTimer(cString(kSoundDomain), kUpdateFrequency, kPerRealSecond, this, &cQVSound::Update);
    // From now on the manager goes before the scheduler and the sound system, which are older.
    if (this == g_Sound)
        RegisterAtExit(&DestroySound);
}

cQVSound::~cQVSound()
{
    if (m_TimersStarted)
        GetTimeManager()->RemoveTimers(this);
    // Lists are withdrawn only if they are still this object's, so those of a later instance stay
    // in force.
    if (g_EventNames == &m_EventGroupNames)
        g_EventNames = nullptr;
    if (g_StateNames == &m_StateGroupNames)
        g_StateNames = nullptr;
    if (g_EventNames == nullptr && g_StateNames == nullptr)
        SetNamedSoundGroupLists(nullptr, nullptr);
}

void cQVSound::ConfigureGroups()
{
    StartTimers();
    cSoundSystem* system = cSoundSystem::GetInstance();
    // Old groups go first, so that the new numbers begin at 0 and match the indexes used below.
    system->ClearGroups();
    for (const cGroupBudget& group : kGroups)
        system->AddGroup(cString(group.name));
    for (int32_t i = 0; i < int32_t(std::size(kGroups)); ++i)
    {
        if (kGroups[i].preferred < 0)
            continue; // "Default" keeps the sound system's defaults
        system->SetGroupPreferredVoices(i, kGroups[i].preferred);
        system->SetGroupMaxVoices(i, kGroups[i].maximum);
        system->SetGroupTailTime(i, kGroups[i].tail);
    }
    // Set only here, so GetSpeechSoundGroup answers -1 until the groups have been configured.
    g_InterfaceGroup = cSoundGroup(kGroupInterface);
    g_SpeechGroup = kGroupSpeech;
}

// Goes through the Apply methods, not the setters, so that reading the profile does not write it
// back.
void cQVSound::ApplyVolumeSettings()
{
    cSoundSystem::GetInstance()->SetMasterVolume(StoredVolume(kMasterKey));
    ApplyMusicVolume(StoredVolume(kMusicKey));
    ApplyFXVolume(StoredVolume(kFXKey));
    ApplySpeechVolume(StoredVolume(kSpeechKey));
}

// The getters read the profile, not the sound system, so movie mode does not change what they
// return.
float cQVSound::GetMasterVolume() const { return StoredVolume(kMasterKey); }
float cQVSound::GetMusicVolume() const { return StoredVolume(kMusicKey); }
float cQVSound::GetFXVolume() const { return StoredVolume(kFXKey); }
float cQVSound::GetSpeechVolume() const { return StoredVolume(kSpeechKey); }

void cQVSound::SetMasterVolume(float v)
{
    StoreVolume(kMasterKey, v);
    cSoundSystem::GetInstance()->SetMasterVolume(v);
}

void cQVSound::SetMusicVolume(float v)
{
    StoreVolume(kMusicKey, v);
    ApplyMusicVolume(v);
}

void cQVSound::SetFXVolume(float v)
{
    StoreVolume(kFXKey, v);
    ApplyFXVolume(v);
}

void cQVSound::SetSpeechVolume(float v)
{
    StoreVolume(kSpeechKey, v);
    ApplySpeechVolume(v);
}

void cQVSound::ApplyMusicVolume(float v)
{
    cSoundSystem::GetInstance()->SetGroupVolume(kGroupMusic, v);
}

void cQVSound::ApplyFXVolume(float v)
{
    for (int32_t group : kFXGroups)
        cSoundSystem::GetInstance()->SetGroupVolume(group, v);
}

void cQVSound::ApplySpeechVolume(float v)
{
    cSoundSystem::GetInstance()->SetGroupVolume(kGroupSpeech, v);
    cSoundSystem::GetInstance()->SetGroupVolume(kGroupMessage, v);
}

void cQVSound::SetMovieMode(bool on)
{
    cSoundSystem* system = cSoundSystem::GetInstance();
    const float master = float(ReadProfileInt(kMasterKey));
    const float music = float(ReadProfileInt(kMusicKey));
    if (on)
    {
        // The constant is 1/255 squared, so the master takes on both settings while the music
        // group goes to full. With 255 and 128 the master becomes about 0.502, which leaves music
        // as loud as before but scales the other groups by it too. Both branches work from the
        // stored numbers, so repeated calls do not add up.
        system->SetMasterVolume(master * music * 1.537870e-05f);
        system->SetGroupVolume(kGroupMusic, 1.0f);
    }
    else
    {
        system->SetMasterVolume(master / 255.0f);
        system->SetGroupVolume(kGroupMusic, music / 255.0f);
    }
}

void cQVSound::StopGameSounds()
{
    // In the order of kGroups this runs from Effect to Message and so spares Music and Default.
    for (int32_t group = kGroupEffect; group <= kGroupMessage; ++group)
        cSoundSystem::GetInstance()->StopGroup(group, true);
}

void cQVSound::PlaySample(const cString& fileName)
{
    if (!m_Enabled)
        return;
    tCountedRef<cSampleResource> sample(new cSampleResource(fileName, true));
    cSoundSystem::GetInstance()->Play(sample.Get(), kGroupSpeech, false);
}

// Every call moves m_LastAttackTime, also for a null unit or while the message is held back,
// because the mood music reads it too. The message therefore needs 15 quiet seconds, not 15 since
// the last message: after a lull, attacks at 100, 110 and 120 announce only the first, as 110 + 15
// is still ahead of 120.
void cQVSound::NotifyUnitAttacked(cQVEntity* unit)
{
    const float now = GameLogicTime();
    if (unit != nullptr && m_LastAttackTime + kAttackMessageSeconds <= now && !GetSoundMessageText()->IsCutSceneShown() &&
        (GetEnabledMessages() & kEnabledUnitWarning) != 0)
    {
        GetIngameInterface()->AddMessageLine(cWString("#c255,128,128##iUNIT_UNDER_ATTACK#"));
        PlaySample(cString("Sounds/Game/Speech/GeneralMessages/unitunderattack.wav"));
        if (cQVWorld* world = GameWorld())
            world->GetAlertTarget().SetTarget(unit, kAttackRecordSeconds);
    }
    m_LastAttackTime = now;
}

int32_t cQVSound::GetSourceCounter()
{
    return g_SourceCounter;
}

void cQVSound::ResetSourceCounter()
{
    g_SourceCounter = 1;
}

cString cQVSound::GetSavedSoundsText()
{
    return cString::InitFromInt(g_SourceCounter);
}

bool cQVSound::SetSavedSoundsText(const cString& text)
{
    // Only the single characters 1 to 3 are accepted; anything else, such as "0" or "12", returns
    // false and leaves the counter as it was.
    if (text.GetLength() != 1 || text[0] < '1' || text[0] > char('0' + kSourceGroupCount))
        return false;
    g_SourceCounter = text[0] - '0';
    return true;
}

void cQVSound::UpdateSoundSources(float)
{
    if (!m_Enabled || GamePaused())
        return;
    // Steps first and serves after: 1, 2, 3, then 1 again, so after a reset group 2 is the first
    // served. While paused or disabled the counter stands still.
    if (++g_SourceCounter > kSourceGroupCount)
        g_SourceCounter = 1;
    char name[32];
    std::snprintf(name, sizeof(name), "SoundSourceEntities%d", int(g_SourceCounter));
    UpdateSourceGroup(cString(name));
}

namespace
{
// The entity's sound parts, looked for again only once its component list has changed.
const cQVEntity::cSoundSourceParts& SoundSourcePartsOf(cQVEntity& entity)
{
    cQVEntity::cSoundSourceParts& parts = entity.SoundSourceParts;
    // The cached pointers hold only while the change count matches; adding or removing a component
    // must move that count, or a dead pointer would be used.
    if (parts.Found && parts.Change == entity.GetComponentsChange())
        return parts;
    auto* named = FindEntityComponent<cCpSoundEffectSet>(&entity);
    parts.NamedSet = named;
    // A named set takes precedence: the event set is looked up only without it, the controller
    // only with it, so at most one kind of set is served.
    parts.EventSet = named != nullptr ? nullptr : dynamic_cast<cSoundEffectSet*>(FindSoundComponent(entity, kSoundEffectSet));
    parts.UnitController = named != nullptr ? FindEntityComponent<cUnitController>(&entity) : nullptr;
    parts.Change = entity.GetComponentsChange();
    parts.Found = true;
    return parts;
}
} // namespace

void cQVSound::UpdateSourceGroup(const cString& groupName)
{
    m_Serviced.clear();
    if (cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(groupName))
        for (tClassSetIterator<cQVEntity> it(group->GetMembers(), cQVEntity::GetClassDescriptor()); cQVEntity* entity = it.Next();)
            m_Serviced.push_back(entity);
    // The entities and their sets lie apart in memory: each is asked for a few entities before its turn.
    constexpr size_t kEntitiesAhead = 4, kSetsAhead = 2;
    const size_t count = m_Serviced.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kEntitiesAhead < count)
            __builtin_prefetch(&m_Serviced[i + kEntitiesAhead]->SoundSourceParts);
        // This entity's parts were asked for two turns earlier, so reading them now is cheap. The
        // cached pointer has not yet been checked against the change count and may be stale: it
        // may be prefetched, which does not fault on a bad address, but must not be dereferenced.
        if (i + kSetsAhead < count)
            if (const cComponent* next = m_Serviced[i + kSetsAhead]->SoundSourceParts.EventSet)
                __builtin_prefetch(next);
        cQVEntity* entity = m_Serviced[i];
        const cQVEntity::cSoundSourceParts& parts = SoundSourcePartsOf(*entity);
        if (parts.NamedSet == nullptr)
        {
            if (parts.EventSet != nullptr)
                static_cast<cSoundEffectSet*>(parts.EventSet)->Update();
            continue;
        }
        auto* named = static_cast<cCpSoundEffectSet*>(parts.NamedSet);
        if (entity->IsActive() && entity->IsVisible())
        {
            if (const auto* controller = static_cast<const cUnitController*>(parts.UnitController))
            {
                const float speed = std::fabs(controller->GetSpeed());
                // State 0 is standing, 1 is running. Turning on the spot counts as running: speed
                // 0 with any rotation gives 1, and so does a speed of exactly 0.01. The magnitude
                // is used so that reversing counts like driving forward.
                const int32_t state = controller->GetRotationSpeed() == 0.0f && speed < kNamedStandingSpeed ? 0 : 1;
                named->SetStateSound("Engine", state, EngineRate(speed, controller->GetActMaxSpeed()));
            }
        }
        else
        {
            named->SetStateSound("Engine", kStateSilent, 1.0f);
            named->SetStateSound("Turret", kStateSilent, 1.0f);
        }
        named->Update();
    }
    // Also done when the group was empty, so the listener follows the camera at each tick that is
    // not paused.
    cSoundSystem::GetInstance()->SetListener(GetListenerTransform(), tVec3());
}

// Puts the listener halfway between the camera and the point it looks at, keeping the camera's
// orientation. With both angles 0 the direction is (0, 1, 0); at distance 40 the position moves by
// 20 along y.
tMatrix4 cQVSound::GetListenerTransform() const
{
    tMatrix4 transform = tMatrix4::Identity;
    cGame* game = cGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    cCameraController* controller = world != nullptr ? world->GetCameraCtrl() : nullptr;
    if (controller == nullptr)
        return transform; // menus and editors without a world's camera: the listener stays where it is asked
    if (cTCamera* camera = controller->GetCamera().Get())
        transform = camera->GetWorldMatrix();
    const cCameraState& state = controller->GetActualState();
    const float a = state.GetRotate();
    const float b = state.GetPitch();
    tVec3 direction(std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b));
    // The direction already has length 1 apart from rounding; the division only removes that
    // error.
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length > 0.0f)
        direction = tVec3(direction.x / length, direction.y / length, direction.z / length);
    // Half of target - eye, with eye = target - distance x direction.
    const float half = 0.5f * state.GetDistance();
    transform.m[12] += half * direction.x;
    transform.m[13] += half * direction.y;
    transform.m[14] += half * direction.z;
    return transform;
}

void cQVSound::Update(float elapsed)
{
    if (!m_Enabled)
        return;
    cSoundSystem* system = cSoundSystem::GetInstance();
    if (GamePaused())
    {
        // Done on the first paused pass only; m_SoundsPaused remembers that there is something to
        // resume. Music, interface and speech are not in the list and play on.
        if (!m_SoundsPaused)
        {
            for (int32_t group : kPausedGroups)
                system->PauseGroup(group, false);
            SetSoundSourcesSuspended(true);
            SetAmbientSoundsSuspended(true);
            m_SoundsPaused = true;
        }
        return;
    }
    if (m_SoundsPaused)
    {
        for (int32_t group : kPausedGroups)
            system->ResumeGroup(group);
        SetSoundSourcesSuspended(false);
        SetAmbientSoundsSuspended(false);
        m_SoundsPaused = false;
    }
    UpdateAmbientSounds(elapsed);
    UpdateSpeakers();
    UpdateMusicMood();
}

void cQVSound::UpdateSpeakers()
{
    static const cString groupName("SpeakerEntities");
    if (cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(groupName))
        for (tClassSetIterator<cQVEntity> it(group->GetMembers(), cQVEntity::GetClassDescriptor()); cQVEntity* entity = it.Next();)
            if (auto* speech = FindEntityComponent<cSpeechSet>(entity))
                speech->UpdateVoices();
}

void cQVSound::SpeakEntity(cQVEntity* entity, int32_t category)
{
    if (entity == nullptr || GetSoundMessageText()->IsCutSceneShown())
        return;
    if (auto* speech = FindEntityComponent<cSpeechSet>(entity))
        speech->Speak(category);
}

// Lets one unit answer for the whole selection. Each of the player's units offers its speaker,
// speakers sharing an entity base count once, and the one with the lowest Priority number speaks.
void cQVSound::SpeakSelection(int32_t category)
{
    if (GetSoundMessageText()->IsCutSceneShown())
        return;
    cSelectorItem* selection = cObjectGroups::GetInstance()->FindGroup(cString("Selection"));
    cQVWorld* world = GameWorld();
    if (selection == nullptr || world == nullptr)
        return;
    struct cCandidate
    {
        cSpeechSet* speech;
        const cEntityBase* entityBase;
        int32_t priority;
    };
    std::vector<cCandidate> candidates;
    const int32_t playerTeam = world->GetPlayerTeam();
    for (tClassSetIterator<cUnit> it(selection->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
    {
        if (unit->GetTeam() != playerTeam)
            continue;
        cEntity* speaker = SelectionSpeaker(*unit);
        cSpeechSet* speech = speaker != nullptr ? FindEntityComponent<cSpeechSet>(speaker) : nullptr;
        const cSpeechSetBase* base = speech != nullptr ? speech->Template() : nullptr;
        // A speaker with nothing to say in this category is left out here, so that it cannot win
        // on Priority and leave the selection mute.
        if (base == nullptr || base->GetSpeeches() == nullptr || base->GetSpeeches()->PickSpeech(category) == nullptr)
            continue;
        const cEntityBase* entityBase = speaker->GetEntityBase();
        bool known = false;
        for (const cCandidate& candidate : candidates)
            known = known || candidate.entityBase == entityBase;
        if (!known)
            candidates.push_back({speech, entityBase, base->GetPriority()});
    }
    // A later candidate with a strictly lower Priority is swapped forward: among equals the first found stays.
    for (size_t i = 0; i < candidates.size(); ++i)
        for (size_t j = i + 1; j < candidates.size(); ++j)
            if (candidates[j].priority < candidates[i].priority)
                std::swap(candidates[i], candidates[j]);
    // Only the front is used: with priorities 3, 1, 1 the second candidate has moved there and the
    // third has not displaced it.
    if (!candidates.empty() && !GetSoundMessageText()->IsCutSceneShown())
        candidates.front().speech->Speak(category);
}

void cQVSound::UpdateAmbientSounds(float elapsed)
{
    if (cQVWorld* world = GameWorld())
        if (cWorldAmbientSound* ambient = world->GetAmbientSound())
            ambient->GetPlayer().Update(elapsed);
    static const cString groupName("LocalAmbientSounds");
    // The iterator passes over members that are not cQVEntity, so a local sound on any other
    // entity is not served.
    if (cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(groupName))
        for (tClassSetIterator<cQVEntity> it(group->GetMembers(), cQVEntity::GetClassDescriptor()); cQVEntity* entity = it.Next();)
        {
            // A place with an ambient sound component is served by it alone.
            if (auto* component = FindEntityComponent<cCpAmbientSound>(entity))
                component->Update(elapsed);
            else if (auto* local = FindEntityComponent<cQVLocalAmbientSound>(entity))
                local->Serve(elapsed);
        }
}

// The section may be null: CollectFiles then leaves the list empty and the track gets nothing, so
// callers pass lookup results unchecked.
void cQVSound::AddMusicSection(cInfSection* section, int32_t track)
{
    tStringArray files{1};
    MusicList::CollectFiles(section, files);
    cSoundTrackPlayer& player = cSoundSystem::GetInstance()->GetTrackPlayer();
    for (const cString& file : files)
    {
        tCountedRef<cSampleResource> sample(new cSampleResource(file, true));
        player.AddSample(track, sample.Get());
    }
}

void cQVSound::LoadMenuMusic()
{
    cSoundTrackPlayer& player = cSoundSystem::GetInstance()->GetTrackPlayer();
    player.SetGroup(cSoundGroup(kGroupMusic));
    // The tracks have to exist before samples go into them.
    player.SetTrackCount(kMusicTrackCount);
    std::unique_ptr<cInfFile> list = MusicList::ReadTree(cString(kMusicListFile));
    AddMusicSection(MusicList::FindMusicSection(list.get(), "Menu"), 1);
    AddMusicSection(MusicList::FindMusicSection(list.get(), "Multiplayer"), 2);
    AddMusicSection(MusicList::FindMusicSection(list.get(), "Credits"), 3);
}

void cQVSound::SetSideMusic(const cString& side)
{
    if (side == m_MusicSide)
        return;
    m_MusicSide = side == "Undefined" ? cString("Allied") : side;
    std::unique_ptr<cInfFile> list = MusicList::ReadTree(cString(kMusicListFile));
    cSoundTrackPlayer& player = cSoundSystem::GetInstance()->GetTrackPlayer();
    const int32_t tracks[] = {4, 5, 9, 10};
    const char* sections[] = {"Briefing", "Management", "MissionAccomplished", "MissionFailed"};
    for (int32_t track : tracks)
        player.StopTrack(track);
    // The section name is joined from both parts: side "Axis" fills track 4 from "BriefingAxis"
    // and track 10 from "MissionFailedAxis".
    for (int32_t i = 0; i < 4; ++i)
        AddMusicSection(MusicList::FindMusicSection(list.get(), cString(sections[i]) + m_MusicSide), tracks[i]);
}

void cQVSound::SetMusicState(int32_t state)
{
    // The state is itself the track number, such as 1 for the menu music loaded by LoadMenuMusic.
    cSoundSystem::GetInstance()->GetTrackPlayer().SwitchTrack(state, cSoundTrackPlayer::kOverlap, kMusicStateFadeMs);
}

void cQVSound::SetLevelMusic(const cString& level, int32_t side)
{
    if (level == m_MusicLevel)
        return;
    m_MusicLevel = level;
    std::unique_ptr<cInfFile> description;
    const cString descriptionName = MusicList::DescriptionFileName(level);
    // Asked here because ReadTree would report an absent file, while a level without a description
    // simply falls back to the list file.
    if (FileExists(descriptionName))
        description = MusicList::ReadTree(descriptionName);
    // The section points into description, which must therefore live until the loop below is done.
    cInfSection* levelMusic = MusicList::FindLevelMusic(description.get());
    std::unique_ptr<cInfFile> list = MusicList::ReadTree(cString(kMusicListFile));
    cSoundTrackPlayer& player = cSoundSystem::GetInstance()->GetTrackPlayer();
    for (int32_t track : {kTrackPeace, kTrackDanger, kTrackBattle})
        player.StopTrack(track);
    const cString sideWord = side == 1 ? "Allied" : "Axis";
    const char* moods[] = {"Peace", "Danger", "Battle"};
    const int32_t tracks[] = {kTrackPeace, kTrackDanger, kTrackBattle};
    for (int32_t i = 0; i < 3; ++i)
    {
        const cString name = cString(moods[i]) + sideWord;
        cInfSection* section = levelMusic != nullptr ? levelMusic->FindSection(name) : nullptr;
        // Decided mood by mood: a level may bring its own "PeaceAxis" and still take "BattleAxis"
        // from the list file. A level section that names no files still wins, and then adds
        // nothing to its track.
        AddMusicSection(section != nullptr ? section : MusicList::FindMusicSection(list.get(), name), tracks[i]);
    }
}

void cQVSound::UpdateMusicMood()
{
    cQVWorld* world = GameWorld();
    // Without a world the track set by SetMusicState plays on.
    if (world == nullptr)
        return;
    const float now = GameLogicTime();
    cSoundTrackPlayer& player = cSoundSystem::GetInstance()->GetTrackPlayer();
    // An attack report counts for kMoodSeconds and outranks a sighting; enemies are not looked for
    // meanwhile, so m_LastDangerTime stands still during battle.
    if (m_LastAttackTime + kMoodSeconds > now)
    {
        player.SwitchTrack(kTrackBattle, cSoundTrackPlayer::kOverlap, kMoodFadeMs);
        return;
    }
    if (cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup("Entities"))
    {
        const int32_t playerTeam = world->GetPlayerTeam();
        for (tClassSetIterator<cUnit> it(entities->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
            if (IsSeenEnemy(*unit, playerTeam))
            {
                // One seen enemy is enough. The stamp keeps the danger track on for kMoodSeconds
                // after the last sighting, so the music does not flip back and forth as units come
                // in and out of view.
                m_LastDangerTime = now;
                break;
            }
    }
    player.SwitchTrack(m_LastDangerTime + kMoodSeconds > now ? kTrackDanger : kTrackPeace, cSoundTrackPlayer::kOverlap, kMoodFadeMs);
}

// Both lists are null before the sound object is made and after it is destroyed.
const cSoundGroupNameList* GetEventGroupNameList() { return g_EventNames; }
const cSoundGroupNameList* GetStateGroupNameList() { return g_StateNames; }
cSoundGroup GetInterfaceSoundGroup() { return g_InterfaceGroup; }
int32_t GetSpeechSoundGroup() { return g_SpeechGroup; }

// Makes and registers the object without starting it: nothing ticks until ConfigureGroups starts
// the timers.
void InstallGameSound()
{
    cQVSound* sound = cQVSound::GetInstance();
    SetGameSound(sound);
    SetUnitWarningSeam(sound);
}
