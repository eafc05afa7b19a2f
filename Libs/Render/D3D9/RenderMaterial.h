// cRenderMaterial: one render material of the material files ("/td3dmats.inf", "/td3deff.inf"), found
// by the name an engine material carries. For now a material holds its name; its techniques, passes
// and stages come with the material reader.
#pragma once

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cRenderMaterial
{
public:
    explicit cRenderMaterial(const cString& name) : m_Name(name) {}

    const cString& GetName() const { return m_Name; }

private:
    cString m_Name;
};

class cRenderLog;

// Appends one material per child section of the file's "MATERIALS" section, in file order, and logs
// each by name with the number of techniques its section holds, which are not read yet. A file that
// cannot be read adds nothing and logs an error (the window still opens, with fewer materials).
void LoadRenderMaterials(const cString& path, tArray<cRenderMaterial*>& materials, cRenderLog* log);
// Deletes every material and empties the array.
void FreeRenderMaterials(tArray<cRenderMaterial*>& materials);
