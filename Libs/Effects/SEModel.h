// The model part: a ".bmod" model loaded once per live part, following the part's matrix and taking the
// colour the effect hands down. It is drawn only by the part (never entered in a scene). Each live model
// attaches its own copies of the template's extensions, so no extension has two owners; the template
// keeps the originals for saving.
#pragma once

#include "Libs/Effects/SubEffect.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TNode.h"

// A fresh copy of the model file's node tree through the engine's file loader, or none; a load that throws
// is reported for who.
tRefPtr<cTNode> LoadModelNode(const cString& file, const char* who);

class cSEBModel : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBModel)

    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    const cString& GetFile() const { return m_File; }
    virtual void SetFile(const cString& file) { m_File = file; }
    // "Extensions": owned; an element that is no engine extension is refused with a report.
    int32_t GetExtensionCount() const { return m_Extensions.GetCount(); }
    cTExtension* GetExtensionAt(int32_t index) const;
    virtual void AddExtension(cObject* extension, int32_t index);
    virtual void RemoveExtensionAt(int32_t index);
    void SwapExtensions(int32_t first, int32_t second);

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cString m_File;
    tRefPtrArray<cTExtension> m_Extensions{1};
};

class cSEModel : public cSubEffect
{
public:
    cSEModel(cEffectSystemEffect* effect, cSEBModel* model);

    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;
    void Render() override;

    // None when File is empty or did not load.
    const tRefPtr<cTNode>& GetNode() const { return m_Node; }

private:
    tRefPtr<cTNode> m_Node;
};
