/*
 * Moves single objects between memory and text files, asking for a path when none is given.
 * Loading reads the first section after the file's root through an archive; saving builds the
 * whole file in memory and writes it last. Failures inside arrive as thrown cException pointers,
 * which are caught here, shown and deleted. CheckRequiredClass is separate: callers run it on an
 * object before inserting it into a property.
 */
#include "Libs/Editor/PropertyEditors/ObjectFiles.h"

#include <cstdio>
#include <string>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/System/FileSystem.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
// A cancelled dialog leaves the path empty.
bool ObjectFilePath(bool save, cString& path)
{
    // A path given by the caller is used as it stands; only a chosen one is put in lower case.
    if (!path.IsEmpty())
        return true;
    std::string chosen;
    if (!Platform::ChooseFile(save, Platform::kNoWindow, "", kObjectFileFilter, "", chosen))
        return false;
    path = cString(chosen.c_str());
    path.MakeLower();
    return !path.IsEmpty();
}

void ObjectFileMessage(const cString& text)
{
    Platform::ShowMessageBox(Platform::kNoWindow, text.GetText(), "", Platform::kBoxOk | Platform::kBoxIconError);
}
} // namespace

cObject* LoadObjectFromFile(cString path)
{
    if (!ObjectFilePath(false, path))
        return nullptr;
    cInfArchive archive;
    try
    {
        if (!Platform::PathExists(path.GetText()) || Platform::IsDirectory(path.GetText()))
            throw new cFileException(path, "Cannot open file");
        cInfFile file(path);
        cInfSection* section = file.GetRoot().GetNextSection();
        // A file without a section gives null with no message, unlike the failures that throw.
        if (section == nullptr)
            return nullptr;
        cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
        cObject* object = archive.ReadRoot(context);
        archive.ResolveForwardReferences();
        archive.DeleteUnclaimedObjects();
        return object;
    }
    catch (cException* failure)
    {
        // Objects read before the failure still belong to the archive and are deleted before the
        // user is told.
        archive.DeleteUnclaimedObjects();
        ObjectFileMessage(failure->GetText());
        delete failure;
        return nullptr;
    }
}

bool SaveObjectToFile(cObject* object, cString path)
{
    // A null object is turned away before any dialog opens.
    if (object == nullptr || !ObjectFilePath(true, path))
        return false;
    // The file is written whole or not at all: a failed write leaves the old one as it was.
    try
    {
        cInfFile file;
        cInfArchive archive;
        cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
        archive.WriteNamed(context, object, cString());
        // The only step here that writes to disk, so a failure while the object is being archived
        // never touches the old file.
        file.WriteFile(path);
    }
    catch (cException* failure)
    {
        ObjectFileMessage(failure->GetText());
        delete failure;
        return false;
    }
    return true;
}

// A null object fails without a message.
bool CheckRequiredClass(const cProperty* property, const cObject* object)
{
    if (object == nullptr)
        return false;
    // Without a required-class attribute, being a cObject is enough.
    const cClassDescriptor* required = cObject::GetClassDescriptor();
    cString requiredName = required->GetName();
    if (const auto* attribute = dynamic_cast<const cClassAttribute*>(property ? property->GetAttribute(kAttributeRequiredClass) : nullptr))
    {
        // A name no class bears admits nothing: the property's owner expects that class's members.
        required = attribute->GetClass();
        requiredName = attribute->GetClassName();
    }
    if (required != nullptr && object->GetDescriptor()->IsKindOf(required))
        return true;
    char text[512];
    // Long class names are cut to fit the buffer, which snprintf always ends with a zero.
    std::snprintf(text, sizeof(text), "Required Class Mismatch!!\n Required:%s \n Target:%s", requiredName.GetText(),
                  object->GetDescriptor()->GetName().GetText());
    Platform::ShowMessageBox(Platform::kNoWindow, text, "", Platform::kBoxOk);
    return false;
}
