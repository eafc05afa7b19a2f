// The choice lists of script-setup properties, as the property grid takes them: entries
// "#" + value + ";" + shown text + "|". Computed anew on every request; nothing is kept.
#pragma once

#include <string_view>

#include "Libs/Runtime/String.h"

class cObject;

// The user events of an include text: members of the first "enum" on, one per line, "name = value" or
// counted on from the last value; listed by value modulo 31 (never negative), each bucket in file order.
// A value that does not fit 32 bits skips its line.
cString MakeUserEventList(std::string_view includeText);
// The same for SourcePath + "userevent.inc"; empty when it cannot be read.
cString GetUserEventList();

// "0 - AND" and "1 - OR", the names in double quotes.
cString GetConditionList();

// The Small sources of the source folder by name, without the setups' own ("_SETUP"), each by the text
// before its first ".".
cString GetScriptFileList();

// The public functions of a script, from BinPath + name + ".amx" (compiled first when it is not there),
// in the program's order. The compiled file is removed again, so every request compiles anew; a compile
// that fails is told twice: the compiler's words, then "Cannot Run Small Compiler!". Empty when the
// name is no plain file name or the program does not load.
cString GetPublicFunctionList(const cString& scriptName);

// The classes whose messages a setup can wait for: every registered class with a "MessageType" property,
// its own or inherited, in class-id order.
cString GetMessageClassList();
// The message numbers the named class offers in its "MessageType" list for the edited object; empty for
// an unknown class or one without such a list.
cString GetMessageTypeList(const cString& className, cObject* edited);

// The StringIDs of the current world's entities, in the order they entered it; empty without a world.
cString GetSenderList();
