// Localised text files ("LockitText.txt"): every input becomes the language's text file; the server reads
// its index, then every record of it (and expands each text) and a few tags, and expands texts that refer
// to each other.
#include <cstdint>
#include <string>

#include "Libs/Interface/TextServer.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    Platform::CreateDirectory(QvFuzz::Folder() + "/English");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("English/LockitText.txt", data, size).empty())
        return 0;
    const std::string folder = QvFuzz::Folder() + "/English";
    GetSettings()->SetString("Localisation", "Language", folder.c_str(), kSettingUser, kSettingLocal,
                             kStringSettingPlain);
    QvFuzz::ReadTolerating([&] {
        cTextServer* server = GetTextServer();
        // Every record of the index is read (its offset and length come from the input), and a few tags.
        for (const cString& key : server->GetKeys())
        {
            server->HasText(key);
            const cWString text = server->GetText(key);
            server->ExpandTags(text);
        }
        for (const char* tag : {"#iFOW_INC#", "#iHERO_UNDER_ATTACK#", "#i#", "#iA#"})
        {
            server->HasText(tag);
            server->GetText(tag);
        }
        server->ExpandTags(cWString(u"#c0,255,0##iALLIED_DEFEATED# #iFOW_INC# #iA#"));
    });
    RunAtExitFunctions();
    FileOverrideDirectory = cString();
    return 0;
}
