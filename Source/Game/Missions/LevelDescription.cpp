/*
 * Looks up one value in a description file and answers either a text tag built from the section's
 * Id or the plain entry. Failures end as an empty string, so a caller cannot tell a missing file
 * from a missing entry.
 */
#include "Source/Game/Missions/LevelDescription.h"

#include "Libs/Interface/TextServer.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"

namespace
{
// A value written as a number keeps its digits as text only where a float would not give them back.
cString DescValueText(const cInfValue& value)
{
    if (!value.IsNumber || !value.Text.IsEmpty())
        return value.Text;
    cString text;
    // The format drops trailing zeros, so 12.0 becomes "12" and fits into a tag.
    text.Format("%g", double(value.Number));
    return text;
}
} // namespace

cString ReadDescValue(const cString& descriptionFile, const cString& key)
{
    if (!FileExists(descriptionFile))
        return cString();
    try
    {
        cInfFile file(descriptionFile);
        cInfSection* info = file.GetRoot().FindSection("Info");
        if (info == nullptr)
            return cString();
        if (cInfEntry* id = info->FindEntry("Id"))
        {
            cString upper = key;
            upper.MakeUpper();
            // Id 12 and key "Name" give "#i12_NAME#".
            const cString tag = "#i" + DescValueText(id->GetValue(0)) + "_" + upper + "#";
            return GetTextServer()->HasText(tag) ? tag : cString();
        }
        cInfEntry* entry = info->FindEntry(key);
        return entry != nullptr ? DescValueText(entry->GetValue(0)) : cString();
    }
    catch (cException* error)
    {
        delete error;
        return cString();
    }
}
