// Object value files: one object saved to a bracketed-text file of its own (".inf") and loaded back
// into a property, and the check that an object fits a property's required class. An empty path asks
// the user for the file (cancelling does nothing). Failures are told to the user in a message box and
// change nothing: a file that cannot be read or holds no object loads none, a failed save keeps the
// file that was there.
#pragma once

#include "Libs/Runtime/String.h"

class cObject;
class cProperty;

// The file dialogs' filter, for loading and saving alike.
inline constexpr const char* kObjectFileFilter = "Inf Files (*.inf)|*.inf|All Files (*.*)|*.*||";

// A new object owned by the caller, or null.
cObject* LoadObjectFromFile(cString path);
// True when the file now holds the object.
bool SaveObjectToFile(cObject* object, cString path);
// True when the object may go into the property; otherwise the user is told why.
bool CheckRequiredClass(const cProperty* property, const cObject* object);
