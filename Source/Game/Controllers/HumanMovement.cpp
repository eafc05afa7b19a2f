/*
 * Keeps the movement definitions, read from the .inf files of a folder, in one table keyed by
 * lower-cased file name. InstallHumanMovements hands the game a seam object whose LoadFolder and
 * Clear fill and empty that table, and FindMovementDefinition lends out pointers from it. Playing
 * movements point at definitions without owning them, so a count of live cHumanMovement objects
 * guards the table: while one exists, clearing and reloading are refused. The property
 * descriptions let the archive build the definitions from the files.
 */
#include "Source/Game/Controllers/HumanMovement.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/DirectoryIterator.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Controllers/ControllerAttributes.h"
#include "Source/Game/Controllers/ControllerSettings.h"
#include "Source/Game/Game/GameSeams.h"

namespace
{
constexpr uint32_t kMovementBuckets = 31;
// Raised and lowered by the constructor and destructor of cHumanMovement. It is a plain integer,
// so movements must be made and destroyed on one thread.
int32_t g_LiveMovements = 0;

// A comma counts as a separator because SetCommand turns commas into spaces in its last step.
bool IsSpaceOrComma(char c)
{
    return c == ' ' || c == ',';
}

void ReportMovements(const cString& text)
{
    Platform::DebugOutput((cString("Movements: ") + text + "\n").GetText());
}

// Made on first use and kept to the end of the process; the definitions go with it.
class cMovementRegistry
{
public:
    // Runs at process end without looking at g_LiveMovements; that check belongs to
    // ClearMovementDefinitions.
    ~cMovementRegistry() { DeleteAll(); }

    void DeleteAll()
    {
        // The table must be left without entries, because LoadMovementDefinitions fills it again
        // and skips a name it still finds.
        for (cBaseHumanMovement* definition : Table.TakeValues())
            if (definition != nullptr)
                definition->Delete();
    }

    tStringHashMap<cBaseHumanMovement*> Table{kMovementBuckets};
};

cMovementRegistry& MovementRegistryTable()
{
    // A function-local static is built at the first call, so code that runs during static
    // initialisation can use the registry too.
    static cMovementRegistry registry;
    return registry;
}

// The numbers must stay equal to those of eMovementListType, since MovementListTypeName looks a
// type up by value.
const std::initializer_list<std::pair<int32_t, const char*>> kMovementListTypes = {
    {0, "Rifleman"}, {1, "Pistol"},        {2, "CivilianMan"}, {3, "CivilianWoman"},
    {4, "Animal"},   {5, "Machinegunner"}, {6, "Flamethrower"},
};
} // namespace

// ---- cBaseHumanMovement

void cBaseHumanMovement::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cBaseHumanMovement;
    descriptor.AddProperty(cProperty::InitString<&C::GetMovementName, &C::SetMovementName>("MovementName"));
    descriptor.AddProperty(cProperty::InitString<&C::GetCommand, &C::SetCommand>("Command"));
    descriptor.AddProperty(cProperty::InitString<&C::GetStartNode, &C::SetStartNode>("StartNode"));
    descriptor.AddProperty(cProperty::InitString<&C::GetEndNode, &C::SetEndNode>("EndNode"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetEndNodeStyle, &C::SetEndNodeStyle>("EndNodeStyle"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetFadeInTime, &C::SetFadeInTime>("FadeInTime"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetFadeOutTime, &C::SetFadeOutTime>("FadeOutTime"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetLooped, &C::SetLooped>("Looped"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetReverse, &C::SetReverse>("Reverse"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetAlwaysRestart, &C::SetAlwaysRestart>("AlwaysRestart"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetWeight, &C::SetWeight>("Weight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetStartFrame, &C::SetStartFrame>("StartFrame"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetLength, &C::SetLength>("Length"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSpeed, &C::SetSpeed>("Speed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetNextMovementTime, &C::SetNextMovementTime>("NextMovementTime"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTriggerTime, &C::SetTriggerTime>("TriggerTime"));
}

QV_DEFINE_DESCRIPTOR(cBaseHumanMovement, cIdentifiedObject, Creatable, &cBaseHumanMovement::DescribeClass)

void cBaseHumanMovement::SetCommand(cString value)
{
    // Brings a command list to capitals with a space around each word, so that a search for " RUN
    // " finds the whole word only. "run,aim" becomes "RUN,AIM", then " RUN,AIM " and at last " RUN
    // AIM ".
    value.MakeUpper();
    // An empty command stays empty; the first and last character read below exist only in a text
    // that is not empty.
    if (!value.IsEmpty())
    {
        if (!IsSpaceOrComma(value.GetText()[0]))
            value = cString(" ") + value;
        if (!IsSpaceOrComma(value.GetText()[value.GetLength() - 1]))
            value = value + " ";
        // Done after the ends are checked: a leading or trailing comma was accepted there as a
        // separator and becomes the space here.
        value.ReplaceChar(',', ' ');
    }
    m_Command = value;
}

void cBaseHumanMovement::SetStartNode(cString value)
{
    // Node names are kept in capitals, so files that write the same node in different case still
    // agree.
    value.MakeUpper();
    m_StartNode = value;
}

void cBaseHumanMovement::SetEndNode(cString value)
{
    value.MakeUpper();
    m_EndNode = value;
}

// ---- cHumanMovement

void cHumanMovement::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHumanMovement;
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetBaseMovementObject, &C::SetBaseMovement>("BaseMovement"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAnimTime, &C::SetAnimTime>("AnimTime"))
        ->SetAttribute(kAttributeReadOnly, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&C::GetEndNodeID, &C::SetEndNodeID>("EndNodeID"))
        ->SetAttribute(kAttributeReadOnly, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&C::GetAnimTrackID, &C::SetAnimTrackID>("AnimTrackID"));
}

QV_DEFINE_DESCRIPTOR(cHumanMovement, cObject, NotCreatable, &cHumanMovement::DescribeClass)

cHumanMovement::cHumanMovement()
{
    ++g_LiveMovements;
}

cHumanMovement::~cHumanMovement()
{
    --g_LiveMovements;
}

void cHumanMovement::SetBaseMovement(cObject* value)
{
    // Only a definition can be played.
    m_BaseMovement = dynamic_cast<cBaseHumanMovement*>(value);
}

int32_t cHumanMovement::GetLiveCount()
{
    return g_LiveMovements;
}

// ---- The registry

bool ClearMovementDefinitions()
{
    // Each live movement may hold a plain pointer to a definition, which deletion would leave
    // dangling. The table is then left untouched and the caller gets false.
    if (g_LiveMovements > 0)
    {
        ReportMovements("the definitions are in use; they stay");
        return false;
    }
    MovementRegistryTable().DeleteAll();
    return true;
}

bool LoadMovementDefinitions(const cString& folder)
{
    // Nothing has been read yet at this point, so a refusal keeps the former definitions complete.
    if (!ClearMovementDefinitions())
        return false;
    cMovementRegistry& registry = MovementRegistryTable();
    cDirIterator files(folder, "*.inf");
    cString fileName;
    while (files.Next(fileName))
    {
        if (files.IsDirectory())
            continue;
        cString name = fileName;
        name.Replace(".inf", "");
        // The key is lower-cased while the name keeps its case for the path: "Walk.inf" gives the
        // name "Walk" and the key "walk".
        cString key = name;
        key.MakeLower();
        int32_t bucket = 0;
        // The first file found for a key wins, and later ones that differ only in case are
        // skipped. The bucket number is not used further.
        if (registry.Table.FindInBucket(key, bucket) >= 0)
            continue;
        // The parts are joined without a separator, so the folder must end with one: "Moves/" and
        // "Walk" give "Moves/Walk.inf".
        const cString path = folder + name + ".inf";
        if (!FileExists(path))
            continue;
        // A file that throws is reported and passed over, so that one broken definition does not
        // stop the rest from loading.
        try
        {
            cInfFile file(path, true);
            cInfSection* section = file.GetRoot().GetNextSection();
            // A file without a section is skipped silently.
            if (section == nullptr)
                continue;
            cInfArchive archive;
            cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
            cObject* object = archive.ReadRoot(context);
            auto* definition = dynamic_cast<cBaseHumanMovement*>(object);
            // An object of another class is reported and deleted here, as the table will not own
            // it; a null object passes without a report.
            if (definition == nullptr)
            {
                // Anything but a definition would be played as one.
                if (object != nullptr)
                {
                    ReportMovements(path + " holds no movement definition");
                    object->Delete();
                }
            }
            archive.DeleteUnclaimedObjects();
            // From here the registry owns the definition and deletes it in DeleteAll.
            if (definition != nullptr)
                registry.Table.Insert(key, definition);
        }
        catch (cException* exception)
        {
            // Exceptions are thrown as pointers, so the handler must delete them, and only after
            // their text has been copied into the report.
            ReportMovements(cString("cannot read ") + path + ": " + exception->GetText());
            delete exception;
        }
    }
    // True means that the old definitions were replaced, not that each file could be read; skipped
    // files and an empty folder give true as well.
    return true;
}

cBaseHumanMovement* FindMovementDefinition(const cString& lowerName)
{
    // The caller must lower-case the name, since the keys are stored that way and "Walk" would not
    // match "walk". The pointer is only lent and ends with the next successful clear or load.
    return MovementRegistryTable().Table.Find(lowerName);
}

int32_t GetMovementDefinitionCount()
{
    return MovementRegistryTable().Table.GetCount();
}

cString MovementListTypeText()
{
    return cNumberedEnumAttribute::BuildText(kMovementListTypes);
}

cString MovementListTypeName(int32_t type)
{
    // Type 5 gives "Machinegunner"; a number outside the list, such as 7, gives an empty string.
    for (const auto& [value, name] : kMovementListTypes)
        if (value == type)
            return cString(name);
    return cString();
}

namespace
{
class cHumanMovementLists : public cMovementListsSeam
{
public:
    void LoadFolder(const cString& folder) override
    {
        cMovementListsSeam::LoadFolder(folder);
        kRiflemanListSetting.Register();
        // The result is not passed on: if movements are live, the former definitions simply stay
        // in use.
        LoadMovementDefinitions(folder);
    }
    void Clear() override
    {
        cMovementListsSeam::Clear();
        ClearMovementDefinitions();
    }
};
} // namespace

void InstallHumanMovements()
{
    // Static because the seam keeps the address, so the object has to outlive this call; calling
    // again hands over the same object.
    static cHumanMovementLists lists;
    SetMovementLists(&lists);
}
