// The generic part of the level file and the level's resource list ".res".
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/ArchiveFilePath.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfParser.h"
#include "Libs/Objects/InfView.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/System/DebugOutput.h"

namespace
{
bool g_ReadingSavedGame = false;

// Marks the read of a started game's sections, also when it fails.
class tSavedGameReading
{
public:
    explicit tSavedGameReading(bool started) : m_Was(g_ReadingSavedGame) { g_ReadingSavedGame = started; }
    ~tSavedGameReading() { g_ReadingSavedGame = m_Was; }
    tSavedGameReading(const tSavedGameReading&) = delete;
    tSavedGameReading& operator=(const tSavedGameReading&) = delete;

private:
    bool m_Was;
};

constexpr const char* kTexturesSection = "Textures";
constexpr const char* kGroupsSection = "Groups";
constexpr const char* kEntityBasesSection = "EntityBases";
constexpr const char* kEntryKey = "Entry";
constexpr const char* kScriptSectionTitle = ": cScript";

// The level script's section: ": cScript" or the section of a class derived from it (the game's host).
bool IsLevelScriptSection(const cInfSection& section)
{
    if (section.Name == kScriptSectionTitle)
        return true;
    const cString prefix(": ");
    if (section.Name.Left(prefix.GetLength()) != prefix)
        return false;
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(section.Name.Mid(prefix.GetLength()));
    return descriptor != nullptr && descriptor->IsKindOf(cScript::GetClassDescriptor());
}
constexpr uint32_t kNameSetBuckets = 251;
// The request that loads a preloaded texture.
constexpr uint32_t kTextureRequestLoad = 1;

// Names listed once each, in the order they came.
class cNameList
{
public:
    // False when the name is empty or listed already.
    bool Add(const cString& name)
    {
        if (name.IsEmpty() || m_Set.Find(name) != 0)
            return false;
        m_Set.Insert(name, 1);
        m_Names.Add(name);
        return true;
    }
    // Ascending by bytes, a prefix before the longer name.
    void Sort()
    {
        std::sort(m_Names.begin(), m_Names.end(),
                  [](const cString& a, const cString& b) { return a.Compare(b) < 0; });
    }
    void WriteSection(cInfSection& root, const char* title, cInfFile& file) const
    {
        cInfSection* section = root.AddSection(title, &file);
        for (const cString& name : m_Names)
            section->AddEntry(kEntryKey)->AddValue(name);
    }

private:
    tStringHashMap<int32_t> m_Set{kNameSetBuckets};
    tArray<cString> m_Names{1};
};

// The first value of every entry of the named section; empty when the section is missing. Read through
// views: the list (a binary file) is read once and its nodes would serve nothing else.
tArray<cString> ReadNames(const cInfSection& root, const char* title)
{
    tArray<cString> names{1};
    if (const std::optional<cInfSectionView> section = cInfSectionView(root).FindSection(title))
    {
        names.Reserve(section->GetEntryCount());
        section->ForEachEntry([&](const cInfEntryView& entry) {
            const std::string_view text = entry.GetValue(0).Text;
            names.Add(cString(text.data(), int32_t(text.size())));
        });
    }
    return names;
}

// A damaged or foreign model file is reported here, once; the entity that uses it goes on without a model.
void PreloadModelFile(const cString& name)
{
    try
    {
        g_FileLoader->LoadFile(name, 0);
    }
    catch (cException* exception)
    {
        cString text;
        text.Format("cWorld: cannot preload the model %s: %s\n", name.GetText(), exception->GetText().GetText());
        Platform::DebugOutput(text.GetText());
        ReportModelNotLoaded(name, *exception);
        delete exception;
    }
}

bool BeginsWith(const cString& text, const char* prefix)
{
    const cString start(prefix);
    return text.GetLength() >= start.GetLength() && text.Left(start.GetLength()) == start;
}

cTObjectManager* GetObjectManager()
{
    return g_Engine != nullptr ? g_Engine->GetObjectManager() : nullptr;
}

// Set while a level file takes the world's section: the text the checksum is taken of has no use for the
// long list of timers.
bool g_WorldLevelBeingWritten = false;
bool g_UnstartedLevelBeingWritten = false;

struct cWritingUnstartedLevel
{
    explicit cWritingUnstartedLevel(bool unstarted) : m_Was(g_UnstartedLevelBeingWritten)
    {
        g_UnstartedLevelBeingWritten = unstarted;
    }
    ~cWritingUnstartedLevel() { g_UnstartedLevelBeingWritten = m_Was; }
    cWritingUnstartedLevel(const cWritingUnstartedLevel&) = delete;
    cWritingUnstartedLevel& operator=(const cWritingUnstartedLevel&) = delete;

private:
    bool m_Was;
};

struct cWritingLevel
{
    cWritingLevel() { g_WorldLevelBeingWritten = true; }
    ~cWritingLevel() { g_WorldLevelBeingWritten = false; }
    cWritingLevel(const cWritingLevel&) = delete;
    cWritingLevel& operator=(const cWritingLevel&) = delete;
};

void WriteTree(cInfFile& file, const cString& fileName, bool binary)
{
    if (binary)
        file.WriteBinaryFile(fileName);
    else
        file.WriteFile(fileName);
}
} // namespace

bool IsReadingSavedGame() { return g_ReadingSavedGame; }

bool IsWritingWorldOfLevel() { return g_WorldLevelBeingWritten; }

bool IsWritingUnstartedLevel() { return g_UnstartedLevelBeingWritten; }

cString GetResourceListName(const cString& levelFileName)
{
    const int32_t dot = levelFileName.ReverseFind('.');
    const int32_t separator = std::max(levelFileName.ReverseFind('\\'), levelFileName.ReverseFind('/'));
    // A dot in a folder name is no extension: cutting there would put the list in another folder.
    if (dot < 0 || dot < separator)
        return levelFileName + ".res";
    return levelFileName.Left(dot) + ".res";
}

bool UseBinaryInfFiles()
{
    return kBinaryInfFilesSetting.Get() == 1.0f;
}

cString cWorld::GetTimerCallsText() const
{
    return m_GameStarted && g_WorldLevelBeingWritten ? WriteSavedTimerCalls() : cString();
}

void cWorld::SaveLevel(const cString& levelFileName)
{
    // What the level read comes back to the bit: a turn or a speed shortened to seven places plays another
    // battle after the load.
    const cExactInfNumbers exact;
    const cWritingUnstartedLevel unstarted(!m_GameStarted);
    cInfArchive archive;
    const cArchiveFilePath named(archive, levelFileName);
    cInfFile file;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    // In the registry's order: read back so, with their ids, the registry holds them in the order it held them.
    const tObjectRefArray<cEntity> registered =
        m_Registry != nullptr ? m_Registry->GetEntities() : tObjectRefArray<cEntity>();
    std::vector<cEntity*> entities;
    for (const tObjectRef<cEntity>& entity : registered)
        if (entity.Get() != nullptr)
            entities.push_back(entity.Get());
    // Each entity is a section of the level; the world and anything else that knows one names its number.
    for (cEntity* entity : entities)
        archive.WriteLater(entity);
    {
        const cWritingLevel writing;
        archive.WriteNamed(context, this, "World");
    }
    // Before the game the random state is the one the load's generators left: read back, they would draw
    // their layout from it once more, and the battle after would part from the level's. The level's own
    // state (a designer's seed) is written instead.
    const cString drawn = GetRandomSource()->GetStatesText();
    const bool asLevelRead = !m_GameStarted && !m_LevelRandomStates.IsEmpty() &&
                             GetRandomSource()->SetStatesText(m_LevelRandomStates);
    if (m_GameStarted || !m_LevelWithoutRandom)
        archive.WriteNamed(context, GetRandomSource(), "Random");
    if (asLevelRead)
        GetRandomSource()->SetStatesText(drawn);
    SaveLevelSections(archive, file.GetRoot());
    for (cEntity* entity : entities)
        archive.WriteNamed(context, entity, cString());
    archive.WriteNamed(context, m_Script, cString());
    WriteTree(file, levelFileName, UseBinaryInfFiles());
    SetLevelFileName(levelFileName);
}

void cWorld::LoadLevel(const cString& levelFileName)
{
    // The file is read first: a level file that is missing or damaged leaves the world as it was.
    cInfFile file(levelFileName);
    const cString previousFileName = m_LevelFileName;
    // Every level numbers its objects from the start, whatever ran before it, so a level (a save among them)
    // gives its entities the same ids, and the registry the same order, in any run.
    const cIdGenerator::sState previousCounters = GetIdGenerator().GetState();
    GetIdGenerator().ResetCounters(cIdentifiedObject::GetClassDescriptor());
    SetLevelFileName(levelFileName);
    DestroyAllEntities();
    cInfArchive archive;
    const cArchiveFilePath named(archive, levelFileName);
    if (g_Engine != nullptr)
        g_Engine->NewScene();
    GetMessageManager()->PurgeDeadListeners();
    cInfSection& root = file.GetRoot();
    archive.MarkClaimed(this);
    archive.MarkClaimed(m_Script);
    try
    {
        try
        {
            LoadResources(levelFileName);
        }
        catch (cFileException* exception)
        {
            delete exception;
        }
        int32_t current = 0;
        cInfArchiveContext context{&archive, root.GetSection(current), cInfArchiveContext::kReading};
        if (context.Section != nullptr && BeginsWith(context.Section->Name, "World"))
        {
            // Numbered as it was written, so what names the world (the level script's Selfptr) finds it.
            archive.RegisterReadObject(context.Section, this);
            archive.ReadObject(context, this);
            context.Section = root.GetSection(++current);
        }
        m_LevelRandomStates = cString();
        m_LevelWithoutRandom = true;
        if (context.Section != nullptr && BeginsWith(context.Section->Name, "Random"))
        {
            archive.ReadObject(context, GetRandomSource());
            context.Section = root.GetSection(++current);
            m_LevelRandomStates = GetRandomSource()->GetStatesText();
            m_LevelWithoutRandom = false;
        }
        const tSavedGameReading reading(m_GameStarted);
        LoadLevelSections(archive, root, current);
        ReadObjectSections(archive, root, current);
        archive.ResolveForwardReferences();
        ApplyReadIdCounters();
    }
    catch (...)
    {
        // What was read so far goes, also entities that were made but never registered; the world keeps
        // the level it named before, so a later save cannot overwrite the file that failed.
        const cInfRefTable& table = archive.GetRefTable();
        for (int32_t i = 0; i < table.GetCount(); ++i)
        {
            auto* entity = dynamic_cast<cEntity*>(table.GetObjectAt(i));
            if (entity != nullptr && (m_Registry == nullptr || !m_Registry->Contains(entity)) &&
                !IsInvalidEntity(entity))
                entity->Release();
        }
        DestroyAllEntities();
        ReleaseInvalidEntities();
        archive.DeleteUnclaimedObjects();
        SetLevelFileName(previousFileName);
        GetIdGenerator().SetState(previousCounters);
        if (g_FileLoader != nullptr)
            g_FileLoader->PurgeCache();
        throw;
    }
    ReleaseInvalidEntities();
    // The registry owns every entity read, also one written inside a reference that only knows it (a
    // soldier in his seat), which takes no claim of its own.
    if (m_Registry != nullptr)
        for (const tObjectRef<cEntity>& entity : m_Registry->GetEntities())
            archive.MarkClaimed(entity.Get());
    archive.DeleteUnclaimedObjects();
    if (g_FileLoader != nullptr)
        g_FileLoader->PurgeCache();
    ApplyReadClocks();
}

void cWorld::ReadObjectSections(cInfArchive& archive, cInfSection& root, int32_t current)
{
    PostMessage(kWorldMsgSectionsRead);
    const int32_t sectionCount = root.GetSectionCount();
    cInfSection* script = nullptr;
    for (; current < sectionCount; ++current)
    {
        PostMessage(kWorldMsgLoadSection, sectionCount);
        cInfSection* section = root.GetSection(current);
        if (IsLevelScriptSection(*section))
        {
            script = section;
            break;
        }
        cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
        cObject* object = archive.ReadChildSection(context, nullptr);
        if (object == nullptr)
            continue;
        // Entities belong to the registry (or the invalid list) once read. A section naming an object read
        // before (the world, a part of it) hands over nothing: what is claimed already stays with its owner.
        // Anything else the level file names has no owner here.
        const bool owned = archive.IsClaimed(object);
        archive.MarkClaimed(object);
        if (!owned && dynamic_cast<cEntity*>(object) == nullptr)
            object->Delete();
    }
    PostMessage(kWorldMsgObjectsRead);
    archive.RegisterObject(m_Script);
    if (script != nullptr)
    {
        cInfArchiveContext context{&archive, script, cInfArchiveContext::kReading};
        m_Script->Serialize(context);
    }
}

void cWorld::WriteResourceList(const cString& levelFileName)
{
    cNameList textures;
    cNameList groups;
    cNameList templates;
    if (cTObjectManager* manager = GetObjectManager())
    {
        const cClassDescriptor* groupClass = cTGroup::GetClassDescriptor();
        for (const auto& bucket : manager->GetGroupIndex().GetBuckets())
        {
            for (const auto& entry : bucket)
            {
                cTObject* object = entry.value;
                if (object == nullptr || object->GetName().IsEmpty() || object->GetDescriptor() != groupClass ||
                    object->GetCloneGeneration() == 0)
                    continue;
                cTGroup* group = static_cast<cTGroup*>(object);
                if (!groups.Add(group->GetName()))
                    continue;
                for (const tNodeRef<cTModel>& model : group->GetModels())
                {
                    if (!model)
                        continue;
                    for (int32_t m = 0; m < model->m_Materials.GetCount(); ++m)
                    {
                        cTMaterial* material = model->m_Materials[m];
                        if (material == nullptr)
                            continue;
                        for (const tRefPtr<cTTexture>& texture : material->m_Textures)
                        {
                            if (texture && texture->GetName() != ".")
                                textures.Add(texture->GetName());
                        }
                    }
                }
            }
        }
    }
    cWorld* world = cWorld::GetCurrent();
    if (world == nullptr)
        world = this;
    if (world->m_Registry != nullptr)
    {
        cClassObjectSet& all = world->m_Registry->GetAll();
        for (tClassSetIterator<cEntity> it(all, all.GetRootClass()); cEntity* entity = it.Next();)
        {
            if (entity->GetEntityBase() != nullptr)
                templates.Add(entity->GetEntityBase()->GetStringID());
        }
    }
    textures.Sort();
    groups.Sort();
    templates.Sort();
    cInfFile file;
    textures.WriteSection(file.GetRoot(), kTexturesSection, file);
    groups.WriteSection(file.GetRoot(), kGroupsSection, file);
    templates.WriteSection(file.GetRoot(), kEntityBasesSection, file);
    file.WriteBinaryFile(GetResourceListName(levelFileName));
}

void cWorld::LoadResources(const cString& levelFileName)
{
    const cString listName = GetResourceListName(levelFileName);
    if (!FileExists(listName))
        return;
    cInfFile file(listName);
    const tArray<cString> textures = ReadNames(file.GetRoot(), kTexturesSection);
    const tArray<cString> groups = ReadNames(file.GetRoot(), kGroupsSection);
    const tArray<cString> templates = ReadNames(file.GetRoot(), kEntityBasesSection);
    const int32_t total = textures.GetCount() + groups.GetCount() + templates.GetCount();
    int32_t done = 0;
    float last = 0.0f;
    auto progress = [&] {
        ++done;
        const float percent = float(done) / float(total) * 100.0f;
        if (percent >= last + 1.0f)
        {
            last = percent;
            PostMessage(kWorldMsgResourceProgress, 100);
        }
    };
    m_PreloadedTextures.SetCount(0);
    for (const cString& name : textures)
    {
        cTObjectManager* manager = GetObjectManager();
        // An empty entry names no texture; registering one named "" would stand for every empty slot.
        if (manager != nullptr && !name.IsEmpty() && !manager->Find(cTTexture::GetClassDescriptor(), name))
        {
            tRefPtr<cTTexture> texture = new cTTexture();
            texture->Register();
            texture->SetName(name);
            texture->RequestLoad(kTextureRequestLoad);
            // Kept for the level: nothing else holds it until a model takes it.
            m_PreloadedTextures.Add(texture.Get());
        }
        progress();
    }
    for (const cString& name : groups)
    {
        if (g_FileLoader != nullptr && !name.IsEmpty())
            PreloadModelFile(name);
        progress();
    }
    cGame* game = cGame::FindInstance();
    for (const cString& name : templates)
    {
        if (game != nullptr && game->GetBaseHolder() != nullptr)
            game->GetBaseHolder()->GetBase(name);
        progress();
    }
}
