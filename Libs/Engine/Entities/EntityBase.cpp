/*
 * Keeps an entity template and the component templates it owns, creates entities from it, and
 * stores it in or reads it back from a ".base" file. The template's name ties these together:
 * SetStringID keeps the holder's index in step with it, Save and Reload derive the path from it,
 * and CreateEntity passes it to the new entity. The properties set up in DescribeClass carry the
 * data to and from the archive, so reading a file fills the component list through the same insert
 * method that other callers use. A property change message for that list comes back to
 * OnPropertyChanged, which passes it on to every component template.
 */
#include "Libs/Engine/Entities/EntityBase.h"

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/RowColorsAttribute.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr const char* kModelFilter = "BMOD Files (*.bmod)|*.bmod||";
constexpr uint32_t kTemplateTextColor = MakeArgb(0, 230, 0, 230);

// The template's file: the holder's folder, else the default one.
cString TemplateFileName(const cEntityBase& entityBase)
{
    // The template's own holder goes before the current one, so a template is written back to the
    // folder of the holder that indexes it, even while another holder is current.
    if (cBaseHolder* holder = entityBase.GetHolder() != nullptr ? entityBase.GetHolder() : cBaseHolder::GetCurrent())
        return holder->MakeFileName(entityBase.GetStringID());
    return cString("EntityBases\\") + entityBase.GetStringID() + ".base";
}

// The element sections of the template section's "ComponentBases" list; -1 when the file has no list
// (then it says nothing about the components).
int32_t CountListedComponentBases(cInfSection& section)
{
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
    {
        // A list's section carries its property name together with a '*' in the section name;
        // sections without the '*' are passed over, and the first match decides.
        cInfSection* child = section.GetSection(i);
        const int32_t marker = child->Name.FindChar('*');
        if (marker >= 0 && GetSectionPropertyName(child->Name, marker) == "ComponentBases")
            return child->GetSectionCount();
    }
    return -1;
}

// Only a setting of exactly 1 chooses the binary form; any other value gives the text form.
bool WritesBinaryInfFiles()
{
    return kBinaryInfFilesSetting.Get() == 1.0f;
}
} // namespace

void cEntityBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitString<&cEntityBase::GetEditorHierarchyPathValue, &cEntityBase::SetEditorHierarchyPath>(
            "EditorHierarchyPath"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&cEntityBase::GetModelNameValue, &cEntityBase::SetModelName>("ModelName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kModelFilter));
    descriptor.AddProperty(cProperty::InitString<&cEntityBase::GetNameValue, &cEntityBase::SetName>("Name"))
        ->SetAttribute(kAttributeEditorInfo, new cRowColorsAttribute(kTemplateTextColor, 0));
    // The list is read and changed through these five accessors. Its name is also compared as text
    // in CountListedComponentBases and OnPropertyChanged, so a rename must be made in all three
    // places.
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&cEntityBase::GetComponentBaseCount, &cEntityBase::GetComponentBaseAt,
                                                  &cEntityBase::InsertComponentBase, &cEntityBase::RemoveComponentBaseAt,
                                                  &cEntityBase::SwapComponentBases>("ComponentBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cComponentBase"))
        ->SetAttribute(kAttributeEditorInfo, new cRowColorsAttribute(kTemplateTextColor, 0));
    descriptor.AddProperty(cProperty::InitVec3<&cEntityBase::GetScaleValue, &cEntityBase::SetScale>("Scale"));
    descriptor.AddProperty(cProperty::InitBool<&cEntityBase::GetSynchroniztaionNeeded, &cEntityBase::SetSynchroniztaionNeeded>(
        "SynchroniztaionNeeded"));
}

QV_DEFINE_DESCRIPTOR(cEntityBase, cIdentifiedObject, Creatable, &cEntityBase::DescribeClass)

cEntityBase::cEntityBase()
{
    GetMessageManager()->AddListener(cMessageListener::Make<&cEntityBase::OnPropertyChanged>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()),
        kMessagePropertyChanged));
}

cEntityBase::~cEntityBase()
{
    // The listener is bound to this object and must go with it, or a later property change would
    // call into a deleted template. The callback named here has to be the one the constructor
    // registered.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cEntityBase::OnPropertyChanged>());
    // Deleted without Release: the holder must not keep the name of a dead template.
    if (m_Holder != nullptr && !GetStringID().IsEmpty())
        m_Holder->RemoveName(GetStringID(), this);
    // Each slot is emptied before its element is deleted, so the list never holds a pointer to a
    // component template that is already gone.
    for (int32_t i = 0; i < m_ComponentBases.GetCount(); ++i)
    {
        cComponentBase* componentBase = m_ComponentBases[i];
        m_ComponentBases[i] = nullptr;
        delete componentBase;
    }
    m_ComponentBases.Reserve(0);
}

// Clearing the name goes through SetStringID, which takes the old name out of the holder's index.
// m_Holder itself stays set.
void cEntityBase::OnDelete()
{
    SetStringID(cString());
}

void cEntityBase::SetStringID(const cString& name)
{
    const cString current = GetStringID();
    if (name == current)
        return;
    // A template that has been in a holder stays with it for later names; one that has not joins
    // the current holder. With neither, the name is set but indexed nowhere.
    cBaseHolder* holder = m_Holder != nullptr ? m_Holder : cBaseHolder::GetCurrent();
    // A name the holder has is refused, also this template's own in other letters: the holder keys
    // names in small letters and keeps the file it was read from under the old spelling.
    if (holder != nullptr && !name.IsEmpty() && holder->FindBase(name) != nullptr)
        return;
    // The old name leaves the index before the new one is set and entered, so the holder does not
    // list this template under two names.
    if (holder != nullptr && !current.IsEmpty())
        holder->RemoveName(current, this);
    cIdentifiedObject::SetStringID(name);
    if (holder != nullptr && !name.IsEmpty())
    {
        holder->EnterName(name, this);
        m_Holder = holder;
    }
}

cComponentBase* cEntityBase::GetComponentBaseAt(int32_t position) const
{
    return m_ComponentBases.IsValidIndex(position) ? m_ComponentBases[position] : nullptr;
}

// Takes ownership in every case: a refused component template is deleted here, so the caller must
// not use the pointer afterwards unless it knows that it was accepted.
void cEntityBase::InsertComponentBase(cComponentBase* componentBase, int32_t position)
{
    if (componentBase == nullptr)
        return;
    if (!componentBase->CanAttachTo(this))
    {
        delete componentBase;
        return;
    }
    // The order matters to OnAttached: by then the component template is in the list and knows its
    // template, so it can look at its neighbours.
    m_ComponentBases.Insert(componentBase, position);
    componentBase->SetEntityBase(this);
    componentBase->OnAttached();
}

void cEntityBase::AddComponentBase(cComponentBase* componentBase)
{
    InsertComponentBase(componentBase, -1);
}

// Dependants go first, while the one they depend on still exists. Their slots are only set to null
// in the first loop, since removing them there would move elements and make position wrong. With
// A, B, C, D where C depends on A, removing position 0 gives A, B, null, D, then D, B, null, and
// at last D, B. The order of the list is therefore not kept.
void cEntityBase::RemoveComponentBaseAt(int32_t position)
{
    if (!m_ComponentBases.IsValidIndex(position))
        return;
    cComponentBase* removed = m_ComponentBases[position];
    for (int32_t i = 0; i < m_ComponentBases.GetCount(); ++i)
    {
        cComponentBase* other = m_ComponentBases[i];
        if (i != position && other != nullptr && removed != nullptr && other->DependsOn(removed))
        {
            m_ComponentBases[i] = nullptr;
            delete other;
        }
    }
    m_ComponentBases.RemoveAtSwap(position);
    if (removed != nullptr)
        removed->Delete();
    // The index stays put after a removal because the last element has moved into this slot and
    // may be null as well.
    for (int32_t i = 0; i < m_ComponentBases.GetCount();)
    {
        if (m_ComponentBases[i] == nullptr)
            m_ComponentBases.RemoveAtSwap(i);
        else
            ++i;
    }
}

void cEntityBase::SwapComponentBases(int32_t i, int32_t j)
{
    if (m_ComponentBases.IsValidIndex(i) && m_ComponentBases.IsValidIndex(j))
        m_ComponentBases.Swap(i, j);
}

void cEntityBase::NotifyComponentBases()
{
    for (int32_t i = 0; i < m_ComponentBases.GetCount(); ++i)
    {
        if (cComponentBase* componentBase = m_ComponentBases[i])
            componentBase->OnComponentBasesChanged();
    }
}

void cEntityBase::OnPropertyChanged(cRoutedMessage* message)
{
    // The listener is not tied to one sender, so changes of other objects arrive here too and are
    // dropped by comparing the object.
    const tPropertyChange* change = GetParameterValue<tPropertyChange>(message->GetParameter());
    if (change == nullptr || change->Object != this || change->Property == nullptr)
        return;
    if (change->Property->GetName() == "ComponentBases")
        NotifyComponentBases();
}

// Searches on from each hit to find the last "Base", and drops everything from there on.
// "cBaseUnitBase" has hits at 1 and 9, so the first nine characters, "cBaseUnit", remain. A name
// without "Base" is returned whole.
cString cEntityBase::GetRuntimeClassName() const
{
    const cString className = GetDescriptor()->GetName();
    int32_t last = -1;
    for (int32_t hit = className.Find("Base"); hit >= 0; hit = className.Find("Base", hit + 1))
        last = hit;
    return last >= 0 ? className.Left(last) : className;
}

cEntity* cEntityBase::CreateEntity(bool start)
{
    const cString className = GetRuntimeClassName();
    cClassDescriptor* descriptor = cClassRegistry::FindClass(className);
    cObject* object = descriptor != nullptr ? descriptor->CreateInstance() : nullptr;
    auto* entity = dynamic_cast<cEntity*>(object);
    // Covers both an unregistered class and a registered one that is not an entity; in the second
    // case the object already made has to be deleted.
    if (entity == nullptr)
    {
        if (object != nullptr)
            object->Delete();
        cString text;
        text.Format("CreateEntity: no entity class %s for the template %s\n", className.GetText(),
                    GetStringID().GetText());
        Platform::DebugOutput(text.GetText());
        return nullptr;
    }
    // A template without a name cannot be found by name, so the entity is given the pointer
    // instead.
    if (GetStringID().IsEmpty())
        entity->SetEntityBase(this);
    else
        entity->SetEntityBaseName(GetStringID());
    // The entity gets its id and its place in the registry before EnterWorld, which may already
    // activate it. Without start, both steps are left to the caller.
    if (start)
    {
        entity->AssignId();
        entity->EnterWorld();
    }
    return entity;
}

// The list is searched in order, so when several match, swapping or removing elements can change
// which one is returned.
cComponentBase* cEntityBase::FindComponentBase(const cClassDescriptor* descriptor) const
{
    if (descriptor == nullptr)
        return nullptr;
    for (cComponentBase* componentBase : m_ComponentBases)
    {
        if (componentBase != nullptr && componentBase->GetDescriptor()->IsKindOf(descriptor))
            return componentBase;
    }
    return nullptr;
}

void cEntityBase::Save()
{
    // The template is first written to a section tree in memory; only the finished tree goes to
    // the file, in the form the setting asks for.
    cInfArchive archive;
    cInfFile file;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, this, cString());
    const cString path = TemplateFileName(*this);
    if (WritesBinaryInfFiles())
        file.WriteBinaryFile(path);
    else
        file.WriteFile(path);
}

// Returns false, with nothing changed, when the file is missing or has no section. A true result
// does not mean that the component templates were replaced: when they cannot be read, only the
// other properties come from the file.
bool cEntityBase::Reload()
{
    const cString path = TemplateFileName(*this);
    if (!FileExists(path))
        return false;
    cInfFile file(path, true);
    cInfSection* section = file.GetRoot().GetNextSection();
    if (section == nullptr)
        return false;
    // The file's component templates replace the held ones (appending them would double the list at
    // every reload) - unless they cannot be read: then the template keeps its own, or the next SaveAll
    // would write the loss.
    tPtrArray<cComponentBase*> kept{1};
    for (cComponentBase* componentBase : m_ComponentBases)
        kept.Add(componentBase);
    // The count is reset without deleting the elements, which now belong to kept. The list must be
    // empty here because reading inserts into it.
    m_ComponentBases.SetCount(0);
    cInfArchive archive;
    cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
    archive.ReadObject(context, this);
    archive.DeleteUnclaimedObjects();
    const int32_t listed = CountListedComponentBases(*section);
    // A file listing 3 of which 2 arrive fails the test: the 2 are deleted and the old ones
    // return. One that CanAttachTo refuses also makes the count fall short. A list with 0 elements
    // passes and empties the template, while a missing list (-1) never does.
    const bool readAll = listed >= 0 && m_ComponentBases.GetCount() >= listed;
    tPtrArray<cComponentBase*>& dropped = readAll ? kept : m_ComponentBases;
    for (int32_t i = 0; i < dropped.GetCount(); ++i)
    {
        cComponentBase* componentBase = dropped[i];
        dropped[i] = nullptr;
        delete componentBase;
    }
    if (!readAll)
    {
        m_ComponentBases.SetCount(0);
        // Put back with a plain Add, not InsertComponentBase: they are still attached to this
        // template, and OnAttached must not run a second time.
        for (cComponentBase* componentBase : kept)
            m_ComponentBases.Add(componentBase);
        cString text;
        text.Format("cEntityBase: %s: the component templates cannot be read; %s keeps its own\n", path.GetText(),
                    GetStringID().GetText());
        Platform::DebugOutput(text.GetText());
    }
    return true;
}

uint32_t cEntityBase::GetTotalSize(cObjectSet& visited)
{
    if (visited.Contains(this))
        return 0;
    uint32_t amount = cIdentifiedObject::GetTotalSize(visited);
    if (m_ModelName.IsEmpty())
        return amount;
    amount += uint32_t(GetFileSize(m_ModelName));
    // The engine's name of the model; ModelName itself stays as the user wrote it, or the next save
    // would store the changed name.
    cString engineName = m_ModelName;
    // For example, "Units\Tank.bmod" is looked up as "UNITS/TANK.BMOD". Textures are counted only
    // if the object manager has the model under that name; otherwise the sum ends with the model
    // file.
    engineName.MakeUpper();
    engineName.ReplaceChar('\\', '/');
    if (g_Engine == nullptr || g_Engine->GetObjectManager() == nullptr)
        return amount;
    tRefPtr<cTObject> found = g_Engine->GetObjectManager()->Find(cTGroup::GetClassDescriptor(), engineName);
    auto* group = dynamic_cast<cTGroup*>(found.Get());
    if (group == nullptr)
        return amount;
    for (const tNodeRef<cTModel>& model : group->GetModels())
    {
        if (model.Get() == nullptr)
            continue;
        for (cTMaterial* material : model->m_Materials)
        {
            if (material == nullptr)
                continue;
            for (const tRefPtr<cTTexture>& texture : material->m_Textures)
            {
                // Insert both tests and marks the texture, so one shared by several materials or
                // templates is counted once for the same visited set.
                if (texture.Get() == nullptr || !visited.Insert(texture.Get()))
                    continue;
                const cString& name = texture->GetName();
                if (name == ".")
                    continue;
                // Texture names end with the dot, so "tank." becomes "tank.dds", or "tank.tga"
                // when there is no dds file. A lone "." has no file name before the dot and is
                // skipped above.
                const cString dds = name + "dds";
                amount += uint32_t(GetFileSize(FileExists(dds) ? dds : name + "tga"));
            }
        }
    }
    return amount;
}
