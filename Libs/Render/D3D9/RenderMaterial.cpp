#include "Libs/Render/D3D9/RenderMaterial.h"

#include <memory>

#include "Libs/Objects/InfFile.h"
#include "Libs/Render/D3D9/RenderLog.h"
#include "Libs/Runtime/Exception.h"

void LoadRenderMaterials(const cString& path, tArray<cRenderMaterial*>& materials, cRenderLog* log)
{
    std::unique_ptr<cInfFile> file;
    try
    {
        file = std::make_unique<cInfFile>(path);
    }
    catch (cFileException* exception)
    {
        // A missing file leaves the list as it is; the log says so.
        if (log != nullptr)
            log->Print("ERROR: Cannot open \"%s\", no materials read from it\n", path.GetText());
        delete exception;
        return;
    }
    cInfSection* list = file->GetRoot().FindSection("MATERIALS");
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < list->GetSectionCount(); ++i)
    {
        const cInfSection* section = list->GetSection(i);
        materials.Add(new cRenderMaterial(section->Name));
        if (log == nullptr)
            continue;
        int32_t techniques = 0;
        for (int32_t j = 0; j < section->GetSectionCount(); ++j)
            techniques += section->GetSection(j)->Name == "TECH" ? 1 : 0;
        log->Print("INFO: Loading \"%s\"... name only (%i techs not read)\n", section->Name.GetText(), techniques);
    }
}

void FreeRenderMaterials(tArray<cRenderMaterial*>& materials)
{
    for (cRenderMaterial* material : materials)
        delete material;
    materials.SetCount(0);
    materials.Reserve(0);
}
