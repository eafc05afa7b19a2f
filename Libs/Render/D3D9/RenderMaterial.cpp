#include "Libs/Render/D3D9/RenderMaterial.h"

#include <memory>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"

void LoadRenderMaterials(const cString& path, tArray<cRenderMaterial*>& materials)
{
    std::unique_ptr<cInfFile> file;
    try
    {
        file = std::make_unique<cInfFile>(path);
    }
    catch (cFileException* exception)
    {
        // The material files are optional: a missing one leaves the list as it is.
        delete exception;
        return;
    }
    cInfSection* list = file->GetRoot().FindSection("MATERIALS");
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < list->GetSectionCount(); ++i)
        materials.Add(new cRenderMaterial(list->GetSection(i)->Name));
}

void FreeRenderMaterials(tArray<cRenderMaterial*>& materials)
{
    for (cRenderMaterial* material : materials)
        delete material;
    materials.SetCount(0);
    materials.Reserve(0);
}
