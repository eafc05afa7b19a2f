/*
 * Implements the entity of a world, which ties a template, the components made from it and a model
 * in the scene together. Setting the template's name finds the template, creates the components
 * and copies the template's properties. The position lives in the model's local matrix, while
 * rotation and scale are kept beside it and written into its rows. Reading from an archive ends by
 * taking an id, which enters the entity into the current world's registry. Components are started
 * and stopped as the entity's running state changes, and teardown takes away timers, registry
 * entry, components and model.
 */
#include "Libs/Engine/Entities/Entity.h"

#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/CollisionInfo.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Entities/RowColorsAttribute.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr const char* kEntityModelFilter = "BMOD Files (*.bmod)|*.bmod||";
constexpr float kMessageValue = 666.666f;
constexpr int32_t kLevelEditorMode = 1;

// Null while no world is current, so the callers test the result before they use it.
cWorldRegistry* CurrentRegistry()
{
    cWorld* world = cWorld::GetCurrent();
    return world != nullptr ? world->GetRegistry() : nullptr;
}

// The model file as a node tree of the file loader's cache; null when it cannot be loaded.
tRefPtr<cTGroup> LoadGroup(const cString& name)
{
    if (g_FileLoader == nullptr)
        return nullptr;
    // A failed load is reported and answered with null, so the caller goes on without a model. The
    // exception arrives as a pointer and has to be deleted here.
    try
    {
        tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(name, 0);
        // A file whose root is not a group gives null as well, without a report.
        return tRefPtr<cTGroup>(dynamic_cast<cTGroup*>(loaded.Get()));
    }
    catch (cException* exception)
    {
        cString text;
        text.Format("cEntity: cannot load the model %s: %s\n", name.GetText(), exception->GetText().GetText());
        Platform::DebugOutput(text.GetText());
        ReportModelNotLoaded(name, *exception);
        delete exception;
    }
    return nullptr;
}

// A matrix holds four values per row: rows 0 to 2 are the axes and row 3 is the position, so row 3
// reads elements 12 to 14.
tVec3 RowOf(const tMatrix4& matrix, int32_t row)
{
    return tVec3(matrix[row * 4], matrix[row * 4 + 1], matrix[row * 4 + 2]);
}

float LengthOf(const tVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

// Prefers a file exception's own detail to the general text, and tells the log whether the file
// exists, which separates a missing model from one that is there but does not load.
void ReportModelNotLoaded(const cString& name, const cException& error)
{
    const auto* fileError = dynamic_cast<const cFileException*>(&error);
    cString reason = fileError != nullptr ? fileError->GetDetail() : error.GetText();
    reason.Trim();
    cInfProblemLog::Report(name, 0, "the model cannot be loaded: " + reason, FileExists(name));
}

void cEntity::DescribeClass(cClassDescriptor& descriptor)
{
    // The setter copies the template's properties into the entity, so values that are to override
    // the template's have to be applied after this one.
    descriptor.AddProperty(
        cProperty::InitString<&cEntity::GetEntityBaseNameValue, &cEntity::SetEntityBaseName>("EntityBaseName"));
    descriptor.AddProperty(cProperty::InitString<&cEntity::GetNameValue, &cEntity::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitString<&cEntity::GetModelName, &cEntity::SetModelName>("ModelName"))
        ->SetAttribute(kAttributeTransient, new cAttribute)
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor
        .AddProperty(
            cProperty::InitString<&cEntity::GetOverrideModelNameValue, &cEntity::SetOverrideModelName>("OverrideModelName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kEntityModelFilter))
        ->SetAttribute(kAttributeEditorInfo, new cSwitchRowColorsAttribute("Active", MakeArgb(0, 123, 0, 0), 0,
                                                                          MakeArgb(0, 0, 123, 130), 0));
    descriptor.AddProperty(cProperty::InitBool<&cEntity::GetActiveValue, &cEntity::SetActive>("Active"));
    descriptor.AddProperty(cProperty::InitVec3<&cEntity::GetPos, &cEntity::SetPos>("Pos"));
    descriptor.AddProperty(cProperty::InitQuat<&cEntity::GetRotValue, &cEntity::SetRot>("Rot"));
    descriptor.AddProperty(cProperty::InitVec3<&cEntity::GetScaleValue, &cEntity::SetScale>("Scale"));
    // Has to be applied after "Rot" and "Scale": both setters rewrite the rows that this text
    // restores.
    descriptor.AddProperty(cProperty::InitString<&cEntity::GetSavedAxesText, &cEntity::SetSavedAxesText>("Axes"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitBool<&cEntity::GetVisibleValue, &cEntity::SetVisible>("Visible"))
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor
        .AddProperty(cProperty::InitString<&cEntity::GetEditorHierarchyPathValue, &cEntity::SetEditorHierarchyPath>(
            "EditorHierarchyPath"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&cEntity::GetComponentCount, &cEntity::GetComponentAt,
                                                  &cEntity::InsertComponent, &cEntity::RemoveComponentAt,
                                                  &cEntity::SwapComponents>("ComponentArray"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cComponent"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    // A copy must not take over its source's id, which stands for one entity in the registry.
    descriptor.AddProperty(cProperty::InitString<&cEntity::GetIdText, &cEntity::SetIdText>("Id"))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeNotCopied, new cAttribute);
}

QV_DEFINE_ENTITY_DESCRIPTOR(cEntity, cIdentifiedObject, &cEntity::DescribeClass)

cEntity::cEntity() : m_ComponentTable(cComponent::GetClassDescriptor()) {}

cEntity::~cEntity()
{
    // An entity deleted without its release (an archive dropping what nothing took) must not leave a
    // timer or a scene root behind.
    GetTimeManager()->RemoveTimers(this);
    // OnDelete takes the entity out as well, so the membership test keeps it from being removed
    // twice.
    if (cWorldRegistry* registry = CurrentRegistry(); registry != nullptr && registry->Contains(this))
        registry->Remove(this);
    if (cWorld* world = cWorld::GetCurrent(); world != nullptr && m_Model)
        world->GetScene().RemoveRoot(tRefPtr<cTNode>(m_Model.Get()));
    // Release deleted the components already; an entity deleted directly must not leak them.
    DeleteComponents();
    // Dropped after the components, so that the model is still there while they are destroyed.
    m_Model = nullptr;
    m_ComponentArray.Reserve(0);
}

// The class id passed is cEntity's own even when the object is of a derived class. The text is
// empty and the float is the same for each message.
void cEntity::PostMessage(int32_t number)
{
    tMessageParameter<float> parameter(kMessageValue);
    GetMessageManager()->Dispatch(this, int32_t(cEntity::GetClassDescriptor()->GetClassId()), number, cString(),
                                  &parameter);
}

void cEntity::Delete()
{
    // Sent before the base class begins the deletion, while components, model and identifier are
    // still in place for the listeners.
    PostMessage(kEntityMsgReleased);
    cIdentifiedObject::Delete();
}

void cEntity::OnDelete()
{
    // A unit killed while it waits on a timer of its own: the next update must not call the dead entity.
    GetTimeManager()->RemoveTimers(this);
    if (cWorldRegistry* registry = CurrentRegistry())
        registry->Remove(this);
    DeleteComponents();
    // Has to come before the model name is cleared, since after that there is no model left to
    // take the extension from.
    if (m_Model)
        m_Model->RemoveExtensionOfClass(cCollisionInfoExt::GetClassDescriptor());
    // The empty name takes the model out of the model index and the scene and drops it; listeners
    // still get both model messages.
    SetModelName(cString());
    // An empty identifier skips the duplicate check and frees the old one in the index.
    SetStringID(cString());
}

// Identifiers are kept in lower case, so "Tank01" and "tank01" are the same one. If the registry
// already knows the key, the call changes nothing and says nothing; a caller that depends on the
// new identifier has to read it back.
void cEntity::SetStringID(const cString& text)
{
    const cString key = ToLower(text);
    const cString current = GetStringID();
    if (key == current)
        return;
    cWorldRegistry* registry = CurrentRegistry();
    if (registry != nullptr && !key.IsEmpty() && registry->FindByStringID(key) != nullptr)
        return;
    // Both index calls take just the entity, so each has to run while it carries the identifier
    // concerned: removal before the change, adding after it.
    if (registry != nullptr && !current.IsEmpty())
        registry->RemoveFromIdentifierIndex(this);
    cIdentifiedObject::SetStringID(key);
    if (registry != nullptr && !key.IsEmpty())
        registry->AddToIdentifierIndex(this);
}

// The id has to be set before the entity enters the registry, which finds entities by it.
void cEntity::AssignNewId()
{
    cIdentifiedObject::AssignNewId();
    EnterRegistry();
}

// Common end of AssignNewId and AssignId. The components are told even when there is no registry
// to enter.
void cEntity::EnterRegistry()
{
    if (cWorldRegistry* registry = CurrentRegistry())
        registry->Add(this);
    for (int32_t i = 0; i < m_ComponentArray.GetCount(); ++i)
    {
        if (cComponent* component = m_ComponentArray[i])
            component->OnEntityInit();
    }
}

cString cEntity::GetIdText() const
{
    // Only a world's entity has an id that stands for it; one written alone (a template) stays without.
    // Nor does a level of a game not started: its next load numbers the entities as the first did.
    const cWorldRegistry* registry = CurrentRegistry();
    if (registry == nullptr || !registry->Contains(this) || IsWritingUnstartedLevel())
        return cString();
    cString text;
    text.Format("%u", unsigned(GetId()));
    return text;
}

// Only keeps the number in m_ReadId; AssignId decides later whether it is used. The whole text
// must be decimal digits with a value of at most 4294967295: "12x" and "4294967296" both give 0,
// as an empty text does.
void cEntity::SetIdText(const cString& text)
{
    uint64_t value = 0;
    const char* c = text.GetText();
    // The bound ends the loop once the value has passed 32 bits, so the 64-bit sum cannot wrap
    // however many digits follow.
    for (; *c >= '0' && *c <= '9' && value <= 0xFFFFFFFFull; ++c)
        value = value * 10 + uint64_t(*c - '0');
    m_ReadId = *c == 0 && value <= 0xFFFFFFFFull ? uint32_t(value) : 0;
}

// Uses the id read from the file if it can, otherwise a new one. The read id is cleared first, so
// that a second call cannot claim it again.
void cEntity::AssignId()
{
    const uint32_t read = m_ReadId;
    m_ReadId = 0;
    cWorldRegistry* registry = CurrentRegistry();
    // The bits above the serial number hold the class id. An id read for another class is refused,
    // and so is one that a registered entity already has.
    const bool ofItsClass = read != cIdGenerator::kNoId &&
                            (read >> cIdGenerator::kSerialBits) == GetDescriptor()->GetClassId();
    if (!ofItsClass || (registry != nullptr && registry->FindById(read) != nullptr))
    {
        AssignNewId();
        return;
    }
    // Ids given out later do not meet it.
    SetId(read);
    EnterRegistry();
}

cObject* cEntity::Clone(uint32_t flags)
{
    cObject* clone = cIdentifiedObject::Clone(flags);
    // SetStringID refuses an identifier that is already registered, so the clone is given a unique
    // one instead of its source's.
    if (auto* entity = dynamic_cast<cEntity*>(clone))
        entity->SetStringID(cWorld::MakeUniqueStringID(entity));
    return clone;
}

void cEntity::Serialize(cInfArchiveContext& context)
{
    const bool reading = context.Direction == cInfArchiveContext::kReading;
    // What is written matches the model, whoever turned or scaled it. A running game's entity keeps its own
    // rotation and scale (a save must not change the battle) and writes the model's rows beside them. Rows
    // that the entity's own rotation and scale make are kept as they are: taken apart again they round
    // differently, so every save would move the entity a little.
    if (!reading && m_Model && !m_GameStarted && !RotationRowsMatch())
    {
        const tMatrix4& local = m_Model->GetLocalMatrix();
        tMatrix4 axes = tMatrix4::Identity;
        for (int32_t row = 0; row < 3; ++row)
        {
            // Each row is a unit axis times its scale: a row (0, 2, 0) has length 2, which gives
            // the axis (0, 1, 0) and a scale of 2.
            const tVec3 axis = RowOf(local, row);
            const float length = LengthOf(axis);
            // A row of length 0 is left as zeros instead of being divided by zero.
            const float scale = length > 0.0f ? 1.0f / length : 0.0f;
            axes[row * 4] = axis.x * scale;
            axes[row * 4 + 1] = axis.y * scale;
            axes[row * 4 + 2] = axis.z * scale;
        }
        m_Rot = tQuat::FromMatrix(axes);
        m_Scale = tVec3(LengthOf(RowOf(local, 0)), LengthOf(RowOf(local, 1)), LengthOf(RowOf(local, 2)));
    }
    // Rotation and scale have to be up to date before this call writes them. When reading, it is
    // the property setters that load the template and set m_InvalidTemplate, which is tested
    // below.
    cIdentifiedObject::Serialize(context);
    if (!reading)
        return;
    // Only an entity whose template was found and fits takes an id. Another one goes to the
    // world's list of invalid entities and does not enter the registry here.
    if (!m_InvalidTemplate)
    {
        AssignId();
        return;
    }
    if (cWorld* world = cWorld::GetCurrent())
        world->AddInvalidEntity(this);
    ReportInvalidTemplate(context);
}

void cEntity::ReportInvalidTemplate(cInfArchiveContext& context)
{
    // Only the level editor asks; the game drops such entities silently after loading.
    cApplication* application = GetApplication();
    if (application == nullptr || application->GetCurrentModeIndex() != kLevelEditorMode)
        return;
    cEditorFrameSeam* frame = GetEditorBlock();
    // No template at all: the user is just told, as there is nothing to make a replacement from.
    // With a template of the wrong class the user may choose one.
    if (m_EntityBase.Get() == nullptr)
    {
        frame->MessageBox(cString("An EntityBase has been deleted: ") + m_EntityBaseName + "\nThe Entity(" +
                              GetStringID() + ") will be deleted!",
                          kLevelLoadErrorCaption, kEditorBoxOk);
        return;
    }
    const cString text = cString("Entity and EntityBase class mismatch found!\nEntity: ") + GetStringID() +
                         "\n\nDo you want to use the new base(May crash!),\nor just delete the entity?\n";
    if (frame->MessageBox(text, kLevelLoadErrorCaption, kEditorBoxYesNo) != kEditorAnswerYes)
        return;
    // The old identifier becomes free for the replacement, which reads the same saved properties.
    static uint32_t s_InvalidSerial = 0;
    cString invalidId;
    invalidId.Format("Invalid: %x", ++s_InvalidSerial);
    SetStringID(invalidId);
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    cEntityBase* entityBase = holder != nullptr ? holder->GetBase(m_EntityBaseName) : nullptr;
    cEntity* replacement = entityBase != nullptr ? entityBase->CreateEntity(false) : nullptr;
    // Without an archive the saved properties cannot be read again, so a replacement already made
    // is released.
    if (replacement == nullptr || context.Archive == nullptr)
    {
        if (replacement != nullptr)
            replacement->Release();
        return;
    }
    context.Archive->ReadObject(context, replacement);
    replacement->AssignId();
}

// Finds the template by name and makes the entity from it. A missing template or one of another
// class family sets m_InvalidTemplate, which Serialize acts on once reading is done; no components
// are made in either case.
void cEntity::SetEntityBaseName(cString name)
{
    m_InvalidTemplate = false;
    if (name == m_EntityBaseName)
        return;
    if (name.IsEmpty())
    {
        m_EntityBase = nullptr;
        DeleteComponents();
        m_EntityBaseName = name;
        return;
    }
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    cEntityBase* entityBase = holder != nullptr ? holder->GetBase(name) : nullptr;
    m_EntityBase = entityBase;
    if (entityBase == nullptr)
        m_InvalidTemplate = true;
    else
    {
        // "cSoldier" takes "cSoldierBase": the template's class name begins with the entity's.
        const cString entityClass = GetDescriptor()->GetName();
        const cString templateClass = entityBase->GetDescriptor()->GetName();
        if (templateClass.Left(entityClass.GetLength()) == entityClass)
        {
            CreateComponents();
            entityBase->CopyPropertiesTo(0, this);
        }
        else
            m_InvalidTemplate = true;
    }
    // Stored even when no template fits, so that ReportInvalidTemplate can name it and look it up
    // again.
    m_EntityBaseName = name;
}

// Takes a template the caller already has. Unlike SetEntityBaseName it does not compare class
// names, so the caller must pass one that suits this entity.
void cEntity::SetEntityBase(cEntityBase* entityBase)
{
    if (entityBase == m_EntityBase.Get())
        return;
    m_EntityBase = entityBase;
    if (entityBase != nullptr)
    {
        m_EntityBaseName = entityBase->GetStringID();
        CreateComponents();
        entityBase->CopyPropertiesTo(0, this);
    }
    else
    {
        m_EntityBaseName = cString();
        DeleteComponents();
    }
}

void cEntity::CreateComponents()
{
    cEntityBase* entityBase = m_EntityBase.Get();
    if (entityBase == nullptr)
        return;
    // The counter rises with each change to the component array, also in insert, remove, swap and
    // delete. Here it rises once, before the first component is added.
    ++m_ComponentsChange;
    for (cComponentBase* componentBase : entityBase->GetComponentBases())
    {
        cComponent* component = CreateComponent(componentBase);
        // CreateComponent has already reported the missing class; the remaining templates still
        // get their components.
        if (component == nullptr)
            continue;
        // The owner is set before Start, so that OnStart can reach the entity.
        component->SetOwner(this);
        m_ComponentTable.Add(component);
        m_ComponentArray.Add(component);
        // A running entity starts a new component at once; otherwise StartComponents does it when
        // the entity begins to run.
        if (IsRunning())
            component->Start();
        component->AssignNewId();
    }
}

void cEntity::DeleteComponents()
{
    // Emptied first, so that nothing a dying component calls finds it in the array.
    tPtrArray<cComponent*> components{1};
    for (cComponent* component : m_ComponentArray)
        components.Add(component);
    m_ComponentArray.SetCount(0);
    ++m_ComponentsChange;
    for (cComponent* component : components)
        delete component;
}

cComponent* cEntity::GetComponentAt(int32_t position) const
{
    return m_ComponentArray.IsValidIndex(position) ? m_ComponentArray[position] : nullptr;
}

void cEntity::InsertComponent(cComponent* component, int32_t position)
{
    m_ComponentArray.Insert(component, position);
    ++m_ComponentsChange;
}

// Ignores a position outside the array. The component leaves the array before it is deleted, so
// that nothing it calls while dying finds it there.
void cEntity::RemoveComponentAt(int32_t position)
{
    if (!m_ComponentArray.IsValidIndex(position))
        return;
    cComponent* component = m_ComponentArray[position];
    m_ComponentArray.RemoveAt(position);
    ++m_ComponentsChange;
    if (component != nullptr)
        component->Delete();
}

void cEntity::SwapComponents(int32_t i, int32_t j)
{
    if (m_ComponentArray.IsValidIndex(i) && m_ComponentArray.IsValidIndex(j))
    {
        m_ComponentArray.Swap(i, j);
        ++m_ComponentsChange;
    }
}

// The entity's own override wins over the template's model; with neither, the name is empty.
cString cEntity::GetModelName() const
{
    if (!m_OverrideModelName.IsEmpty())
        return m_OverrideModelName;
    if (cEntityBase* entityBase = m_EntityBase.Get())
        return entityBase->GetModelName();
    return cString();
}

// Compares the names in effect, not the overrides. If the template names "a.bmod" and the override
// changes from empty to "a.bmod", the model stays loaded; clearing a different override loads the
// template's model again.
void cEntity::SetOverrideModelName(cString name)
{
    const cString before = GetModelName();
    m_OverrideModelName = name;
    const cString after = GetModelName();
    if (!(before == after))
        SetModelName(after);
}

// The two messages enclose the whole change. The index entry is removed under the old model and
// added under the new one, so a load that fails leaves the entity out of the model index.
void cEntity::SetModelName(cString name)
{
    PostMessage(kEntityMsgModelChanging);
    cWorldRegistry* registry = CurrentRegistry();
    if (m_Model && registry != nullptr)
        registry->RemoveFromModelIndex(this, m_Model.Get());
    // An empty name with a model present drops it: clearing the override of an entity whose template
    // names no model, and the entity's own teardown, must not keep the old model.
    if (!name.IsEmpty() || m_Model)
        LoadModel(name);
    if (m_Model && registry != nullptr)
        registry->AddToModelIndex(this, m_Model.Get());
    PostMessage(kEntityMsgModelChanged);
}

void cEntity::LoadModel(cString name)
{
    cWorld* world = cWorld::GetCurrent();
    const bool hadModel = bool(m_Model);
    tMatrix4 kept = tMatrix4::Identity;
    // The matrix is saved and the old root leaves the scene before m_Model is overwritten, since
    // both need the old model.
    if (hadModel)
    {
        kept = m_Model->GetLocalMatrix();
        if (world != nullptr)
            world->GetScene().RemoveRoot(tRefPtr<cTNode>(m_Model.Get()));
    }
    // An empty name and a failed load both leave the entity without a model; the old one is not
    // kept.
    m_Model = name.IsEmpty() ? tRefPtr<cTGroup>() : LoadGroup(name);
    if (hadModel && m_Model)
    {
        // The entity keeps its place, rotation and scale across a change of model.
        m_Model->GetLocalMatrixForWriting() = kept;
        m_Model->InvalidateTransforms();
        OnTransformChanged();
    }
    // Added after the old matrix has been carried over, so the model enters the scene in its
    // place.
    if (m_Model && world != nullptr)
        world->GetScene().AddRoot(tRefPtr<cTNode>(m_Model.Get()));
    // Called whether a model was loaded, dropped or not found, so code behind it has to test
    // m_Model.
    OnModelLoaded();
}

// Repeats the products of WriteRotationRows and compares them exactly, with no tolerance: it holds
// just for rows that this rotation and scale would write again with the same values. Needs a
// model.
bool cEntity::RotationRowsMatch() const
{
    const tMatrix4 rotation = tMatrix4::FromQuat(m_Rot);
    const tMatrix4& local = m_Model->GetLocalMatrix();
    const float factors[3] = {m_Scale.x, m_Scale.y, m_Scale.z};
    for (int32_t row = 0; row < 3; ++row)
    {
        for (int32_t column = 0; column < 4; ++column)
        {
            if (local[row * 4 + column] != rotation[row * 4 + column] * factors[row])
                return false;
        }
    }
    return true;
}

// Scales each row by its own factor: a scale of (2, 1, 1) doubles elements 0 to 3 and leaves 4 to
// 11 as the rotation gives them. The position in row 3 is not touched. The caller makes sure there
// is a model and reports the change afterwards.
void cEntity::WriteRotationRows(const tVec3& scale)
{
    const tMatrix4 rotation = tMatrix4::FromQuat(m_Rot);
    tMatrix4& local = m_Model->GetLocalMatrixForWriting();
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int32_t row = 0; row < 3; ++row)
    {
        for (int32_t column = 0; column < 4; ++column)
            local[row * 4 + column] = rotation[row * 4 + column] * factors[row];
    }
}

namespace
{
// Three rows of four values, elements 0 to 11; the position in row 3 is saved as "Pos".
constexpr int32_t kSavedAxesValues = 12;
// Beyond this an axis value is no turned and scaled entity.
constexpr float kMaxSavedAxisValue = 1.0e6f;
} // namespace

// Gives text only when a started game has a model whose rows differ from what rotation and scale
// would make. Before the game starts Serialize takes the rows apart into "Rot" and "Scale"
// instead.
cString cEntity::GetSavedAxesText() const
{
    if (!m_GameStarted || !m_Model)
        return cString();
    const tMatrix4& local = m_Model->GetLocalMatrix();
    const tMatrix4 rotation = tMatrix4::FromQuat(m_Rot);
    const float factors[3] = {m_Scale.x, m_Scale.y, m_Scale.z};
    bool remade = true;
    // Compared by bits, so that even -0 against 0 counts as a difference and the rows come back
    // exactly. Element 6 is in row 1, as 6 / 4 is 1, and is scaled by m_Scale.y.
    for (int32_t i = 0; i < kSavedAxesValues && remade; ++i)
        remade = std::bit_cast<uint32_t>(local[i]) == std::bit_cast<uint32_t>(rotation[i] * factors[i / 4]);
    if (remade)
        return cString();
    std::string text;
    for (int32_t i = 0; i < kSavedAxesValues; ++i)
        AppendHexWord(text, std::bit_cast<uint32_t>(local[i]));
    return cString(text.c_str());
}

void cEntity::SetSavedAxesText(const cString& text)
{
    // Twelve words, each a finite value, or the rows stay as "Rot" and "Scale" made them.
    const std::string_view line(text.GetText(), size_t(text.GetLength()));
    float values[kSavedAxesValues] = {};
    size_t at = 0;
    for (int32_t i = 0; i < kSavedAxesValues; ++i)
    {
        // The first eleven words each end at a space and the last takes the rest of the text. A
        // missing word finds no space and ends the call.
        const size_t end = i + 1 < kSavedAxesValues ? line.find(' ', at) : line.size();
        if (end == std::string_view::npos || !ParseHexFloat(line.substr(at, end - at), kMaxSavedAxisValue, values[i]))
            return;
        at = end + 1;
    }
    if (!m_Model)
        return;
    // Reached only when all twelve values have been read, so a bad text cannot leave the matrix
    // half replaced.
    tMatrix4& local = m_Model->GetLocalMatrixForWriting();
    for (int32_t i = 0; i < kSavedAxesValues; ++i)
        local[i] = values[i];
    OnTransformChanged();
}

void cEntity::SetRot(tQuat rotation)
{
    m_Rot = rotation;
    if (!m_Model)
        return;
    // The scale has to be applied again, because the rows hold rotation and scale together and are
    // rewritten as a whole.
    WriteRotationRows(m_Scale);
    OnRotationChanged();
}

void cEntity::SetScale(tVec3 scale)
{
    m_Scale = scale;
    if (!m_Model)
        return;
    if (cEntityBase* entityBase = m_EntityBase.Get())
    {
        // kScaleNone leaves the model's rows as they are. kScaleUniform uses x for all three
        // factors, so (2, 3, 4) becomes (2, 2, 2). Without a template the factors are used as
        // given.
        const int32_t mode = entityBase->GetScaleMode();
        if (mode == kScaleNone)
            return;
        if (mode == kScaleUniform)
        {
            m_Scale.y = m_Scale.x;
            m_Scale.z = m_Scale.x;
        }
    }
    WriteRotationRows(m_Scale);
    OnTransformChanged();
}

void cEntity::SetVisible(bool visible)
{
    if (visible == m_Visible)
        return;
    if (m_Model)
    {
        // No pose catches up here: hidden models are posed as shown ones, and a pose taken as one player
        // comes to see the model would differ from the other copies' until their next scene walk.
        if (visible)
        {
            m_Model->SetHidden(false);
            m_Model->InvalidateTransforms();
        }
        else
            m_Model->SetHidden(true);
    }
    m_Visible = visible;
}

// Lets an entity that joins late catch up with its world. OnGameStarted comes before Activate,
// which may start the components.
void cEntity::EnterWorld()
{
    cWorld* world = cWorld::GetCurrent();
    if (world == nullptr)
        return;
    if (world->IsGameStarted())
        OnGameStarted();
    if (world->IsActive())
        Activate();
}

// Takes out the timers registered for the entity itself; those that components register under
// themselves are left to their Stop.
void cEntity::StopRunning()
{
    GetTimeManager()->RemoveTimers(this);
    for (int32_t i = 0; i < m_ComponentArray.GetCount(); ++i)
    {
        if (cComponent* component = m_ComponentArray[i])
            component->Stop();
    }
}

// Acts on the change of the running state, not of the flag: setting an entity active that has not
// been activated stores the flag but starts nothing.
void cEntity::SetActive(bool active)
{
    const bool wasRunning = IsRunning();
    m_Active = active;
    if (wasRunning && !IsRunning())
        StopRunning();
    else if (!wasRunning && IsRunning())
        StartComponents();
}

// Starts the components only if the entity is active too; otherwise a later SetActive(true) does
// it.
void cEntity::Activate()
{
    const bool wasRunning = IsRunning();
    m_Activated = true;
    if (!wasRunning && m_Active)
        StartComponents();
}

void cEntity::Deactivate()
{
    const bool wasRunning = IsRunning();
    m_Activated = false;
    if (wasRunning)
        StopRunning();
}

// May run many times over an entity's life, as cComponent::Start calls OnStart only the first
// time. The count is read again at each step, so a Start that shortens the array does not lead the
// loop past its end.
void cEntity::StartComponents()
{
    for (int32_t i = 0; i < m_ComponentArray.GetCount(); ++i)
    {
        if (cComponent* component = m_ComponentArray[i])
            component->Start();
    }
}

// Goes through the class table and not the array, so the order is the table's.
void cEntity::NotifyComponents()
{
    tClassSetIterator<cComponent> components(m_ComponentTable, cComponent::GetClassDescriptor());
    while (cComponent* component = components.Next())
        component->OnEntityNotify();
}

bool cEntity::IsSynchronised()
{
    cEntityBase* entityBase = m_EntityBase.Get();
    return entityBase != nullptr && entityBase->IsSynchronisable() && entityBase->GetSynchroniztaionNeeded();
}

// The position in the model's local matrix; GetPosition reads the world matrix instead.
tVec3 cEntity::GetPos()
{
    if (!m_Model)
        return tVec3();
    return RowOf(m_Model->GetLocalMatrix(), 3);
}

// The position is stored nowhere but in the model's matrix, so without a model the call has no
// effect.
void cEntity::SetPos(tVec3 position)
{
    if (!m_Model)
        return;
    tMatrix4& local = m_Model->GetLocalMatrixForWriting();
    local[12] = position.x;
    local[13] = position.y;
    local[14] = position.z;
    OnTransformChanged();
}

// Turns and moves in one step with a single OnTransformChanged at the end, so nothing called from
// there sees the new rotation with the old position. Without a model just the rotation is kept.
void cEntity::SetTransform(const tVec3& position, const tQuat& rotation)
{
    m_Rot = rotation;
    if (!m_Model)
        return;
    WriteRotationRows(m_Scale);
    tMatrix4& local = m_Model->GetLocalMatrixForWriting();
    local[12] = position.x;
    local[13] = position.y;
    local[14] = position.z;
    OnTransformChanged();
}

// Has to follow a write to the local matrix, because what the model derives from that matrix is
// out of date until then.
void cEntity::OnTransformChanged()
{
    if (m_Model)
        m_Model->InvalidateTransforms();
}

// SetRot comes here and not to OnTransformChanged, so code that must react to turning as well as
// moving has to handle both.
void cEntity::OnRotationChanged()
{
    if (m_Model)
        m_Model->InvalidateTransforms();
}

tVec3 cEntity::GetBoundingCentre()
{
    const tBoundingBox* box = m_Model ? m_Model->GetWorldBoundingBox() : nullptr;
    return box != nullptr ? box->centre : tVec3();
}

// Takes the radius of the model's local box times the x factor of the scale: 3 with a factor of 2
// gives 6. The y and z factors do not count.
float cEntity::GetBoundingRadius()
{
    const tBoundingBox* box = m_Model ? m_Model->GetLocalBoundingBox() : nullptr;
    return box != nullptr ? box->radius * m_Scale.x : 0.0f;
}

tVec3 cEntity::GetPosition()
{
    if (!m_Model)
        return tVec3();
    return RowOf(m_Model->GetWorldMatrix(), 3);
}

// The result may refer to the model's own matrix, so it must not be kept across a change of model.
const tMatrix4& cEntity::GetWorldMatrix()
{
    return m_Model ? m_Model->GetWorldMatrix() : tMatrix4::Identity;
}

// Answers the first match in the class table; where an entity has several of one class,
// GetComponentBySubID tells them apart.
cComponent* cEntity::GetComponent(const cClassDescriptor* descriptor) const
{
    if (descriptor == nullptr)
        return nullptr;
    tClassSetIterator<cComponent> components(m_ComponentTable, descriptor);
    return components.Next();
}

// The SubID is the one SetBase took from the component's template. With equal SubIDs the first in
// the table's order is answered, and null when none matches.
cComponent* cEntity::GetComponentBySubID(const cClassDescriptor* descriptor, int32_t subID) const
{
    if (descriptor == nullptr)
        return nullptr;
    tClassSetIterator<cComponent> components(m_ComponentTable, descriptor);
    while (cComponent* component = components.Next())
    {
        if (component->GetSubID() == subID)
            return component;
    }
    return nullptr;
}
