/*
 * Builds the enumeration texts that properties offer in the editor, and loads model files for
 * them. A fixed list is turned into text once, at construction, and handed out unchanged. The list
 * of model names goes through LoadModelGroup on each request, starting from the entity that the
 * edited component belongs to.
 */
#include "Source/Game/Controllers/ControllerAttributes.h"

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"

tRefPtr<cTGroup> LoadModelGroup(const cString& path)
{
    if (g_FileLoader == nullptr || path.IsEmpty())
        return tRefPtr<cTGroup>();
    try
    {
        tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(path, 0);
        // A file that loads but holds an object of another class gives an empty reference through
        // the cast.
        return tRefPtr<cTGroup>(dynamic_cast<cTGroup*>(loaded.Get()));
    }
    catch (cException* exception)
    {
        // The exception arrives as a pointer that this handler must delete, and only after its
        // text has been logged; the caller just gets an empty reference.
        LogPrintf(ProgLogChannel, "Controllers: cannot load the model %s: %s", path.GetText(), exception->GetText().GetText());
        delete exception;
    }
    return tRefPtr<cTGroup>();
}

cNumberedEnumAttribute::cNumberedEnumAttribute(std::initializer_list<std::pair<int32_t, const char*>> entries)
    : m_Text(BuildText(entries))
{
}

cString cNumberedEnumAttribute::GetEnumText(cObject* /*object*/)
{
    return m_Text;
}

cString cNumberedEnumAttribute::BuildText(std::initializer_list<std::pair<int32_t, const char*>> entries)
{
    cString text;
    for (const auto& [value, name] : entries)
    {
        cString entry;
        // The pair 2 and "Run" becomes "#2;2 - Run|". Each entry brings its own closing bar, so
        // entries are joined without a separator.
        entry.Format("#%d;%d - %s|", value, value, name);
        text += entry;
    }
    return text;
}

cString cModelNodeAttribute::GetEnumText(cObject* object)
{
    auto* componentBase = dynamic_cast<cComponentBase*>(object);
    cEntityBase* entityBase = componentBase != nullptr ? componentBase->GetEntityBase() : nullptr;
    if (entityBase == nullptr || entityBase->GetModelName().IsEmpty() || g_FileLoader == nullptr)
        return cString();
    // A model that cannot be read offers no names.
    const tRefPtr<cTGroup> group = LoadModelGroup(entityBase->GetModelName());
    cString text;
    if (!group)
        return text;
    for (const auto& model : group->GetModels())
    {
        if (!model)
            continue;
        cString name = model->GetName();
        name.MakeUpper();
        cString entry;
        entry.Format("#%s;%s|", name.GetText(), name.GetText());
        text += entry;
    }
    return text;
}

cProperty* MarkProperty(cProperty* property, std::initializer_list<int32_t> keys)
{
    for (const int32_t key : keys)
        property->SetAttribute(key, new cAttribute);
    return property;
}
