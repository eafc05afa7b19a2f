/*
 * Loads a model file into a node tree for each live part and steers that tree by its root. The
 * template holds the file name and the original extensions; the live part's constructor loads the
 * tree first and then hangs cloned extensions on it. A failed load leaves the part without a node,
 * and Update and Render then do nothing, so the rest of the effect can carry on.
 */
#include "Libs/Effects/SEModel.h"

#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"

tRefPtr<cTNode> LoadModelNode(const cString& file, const char* who)
{
    // An empty name or an absent loader gives no node and no report; only a load that throws is
    // reported.
    if (file.IsEmpty() || g_FileLoader == nullptr)
        return nullptr;
    try
    {
        tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(file, 0);
        // A file whose root is not a node also ends as null here. The returned pointer takes its
        // own reference before loaded lets go of the object.
        return tRefPtr<cTNode>(dynamic_cast<cTNode*>(loaded.Get()));
    }
    catch (cException* exception)
    {
        OwnedList::Report(cString(who) + ": cannot load " + file + ": " + exception->GetText());
        // The exception arrives by pointer and is owned by this handler, so it is freed once its
        // text has been put into the report.
        delete exception;
    }
    return nullptr;
}

void cSEBModel::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBModel;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Model"));
    descriptor.AddProperty(cProperty::InitString<&C::GetFile, &C::SetFile>("File"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("BMOD Files (*.bmod)|*.bmod||"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetExtensionCount, &C::GetExtensionAt, &C::AddExtension,
                                                  &C::RemoveExtensionAt, &C::SwapExtensions>("Extensions"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cTExtension"));
}

QV_DEFINE_DESCRIPTOR(cSEBModel, cSubEffectBase, Creatable, &cSEBModel::DescribeClass)

cSubEffect* cSEBModel::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEModel(effect, this);
}

cTExtension* cSEBModel::GetExtensionAt(int32_t index) const
{
    // An index out of range yields null instead of reading past the list.
    return m_Extensions.IsValidIndex(index) ? m_Extensions[index] : nullptr;
}

void cSEBModel::AddExtension(cObject* extension, int32_t index)
{
    OwnedList::InsertAs<cTExtension>(m_Extensions, extension, index, GetName(), "extension");
}

void cSEBModel::RemoveExtensionAt(int32_t index)
{
    if (m_Extensions.IsValidIndex(index))
        m_Extensions.RemoveAt(index);
}

void cSEBModel::SwapExtensions(int32_t first, int32_t second)
{
    OwnedList::Swap(m_Extensions, first, second);
}

cSEModel::cSEModel(cEffectSystemEffect* effect, cSEBModel* model) : cSubEffect(effect, model)
{
    m_Node = LoadModelNode(model->GetFile(), "Model sub-effect");
    if (!m_Node)
        return;
    for (int32_t i = 0; i < model->GetExtensionCount(); ++i)
    {
        // A copy each: an extension has one owner node.
        tRefPtr<cTObject> copy = model->GetExtensionAt(i)->Clone();
        // The copy variable keeps the clone alive until the node has taken its reference; a clone
        // of another type is dropped when copy goes out of scope.
        if (auto* extension = dynamic_cast<cTExtension*>(copy.Get()))
            m_Node->AddExtension(tRefPtr<cTExtension>(extension));
    }
}

void cSEModel::Update(float, float, float, float, const tMatrix4& world, uint32_t color, float)
{
    if (!m_Node)
        return;
    // Only a group as root takes the colour; any other kind of node is still placed and drawn, but
    // untinted.
    if (auto* group = dynamic_cast<cTGroup*>(m_Node.Get()))
        group->SetModelColor(color);
    m_Node->SetLocalMatrix(world);
    m_Node->InvalidateTransforms();
}

void cSEModel::Render()
{
    if (m_Node)
        m_Node->Render(0);
}
