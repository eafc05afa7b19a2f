// The level-variable functions of the level scripts, one native table:
//     GetVar(object, name)                                    the int, or the bits of the float
//     GetVarString(object, name, size, dest)                  0; the text into dest
//     GetArrayLength(object, name)                            the element count (0 for a single value)
//     GetArrayVar(object, name, index)                        the int element, or the bits of the float one
//     GetArrayVarString(object, name, index, size, dest)      0; the text element into dest
// object is the handle of a cCpScriptVariable (ScriptObjectHandles.h); the component's own variable
// of the name is read first, then its template's. Anything that names no variable of the function's
// kind answers 0 and writes nothing. size is the destination's size in cells (what "sizeof dest" gives):
// the text is cut to fit it and the end of the script memory that holds dest, and always terminated;
// a size of 1 writes one character per cell, any other size packs four characters to a cell.
#pragma once

#include "Platform/Amx/AbstractMachine.h"

// "GetVar", "GetVarString", "GetArrayLength", "GetArrayVar", "GetArrayVarString", then two nulls.
const Platform::Amx::NativeEntry* GetLevelVariableNatives();
