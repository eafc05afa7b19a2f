// The folder of the current language: the last component of the "Localisation" setting "Language"
// ("English" for "Local/English"). The text server sets it when it starts; it is empty until then.
// The renderer looks for localised copies of textures in a folder of that name beside the texture.
// Process-wide, main thread only; the exit list empties it again.
#pragma once

#include "Libs/Runtime/String.h"

const cString& GetLanguageFolder();
void SetLanguageFolder(const cString& folder);
// The last component of a language setting: the text after its last "/" or "\".
cString LanguageFolderOf(const cString& language);
