/*
 * Keeps one process-wide string, made on the first set and overwritten by later ones, and cuts
 * folder names out of language settings.
 */
#include "Libs/Runtime/LanguageFolder.h"

#include "Libs/Runtime/ExitList.h"

namespace
{
cString* g_LanguageFolder = nullptr;

void ForgetLanguageFolder()
{
    delete g_LanguageFolder;
    g_LanguageFolder = nullptr;
}
} // namespace

const cString& GetLanguageFolder()
{
    static const cString kNone;
    return g_LanguageFolder != nullptr ? *g_LanguageFolder : kNone;
}

void SetLanguageFolder(const cString& folder)
{
    if (g_LanguageFolder == nullptr)
    {
        g_LanguageFolder = new cString();
        // Runs only when a new string is made, so the exit function is registered once for each
        // allocation.
        RegisterAtExit(&ForgetLanguageFolder);
    }
    *g_LanguageFolder = folder;
}

cString LanguageFolderOf(const cString& language)
{
    const char* text = language.GetText();
    const char* last = text;
    // A setting without a separator comes back whole; "Local/" gives an empty name.
    for (const char* c = text; *c != '\0'; ++c)
        if (*c == '/' || *c == '\\')
            last = c + 1;
    return cString(last);
}
