// Copies of reflected objects, property by property: the work behind cObject::Clone and
// cObject::CopyPropertiesTo, which the editor's duplicate commands, entity creation from templates and
// every other clone go through. Values are copied by name and kind: deep for owned objects and lists
// (clones, or copies into the existing objects where the property is filled in place), shallow for
// tracked references; lists of tracked references are left as they are. The flags are not read here; they travel unchanged to every nested copy.
// Main thread only.
#pragma once

#include <cstdint>

class cObject;
class cProperty;

// What cObject::Clone does: a new instance of the object's class, then the object's CopyPropertiesTo
// into it. Null when the class cannot be created, and null for an object that is being copied further
// up the same copy: an object that owns itself through its properties would otherwise be cloned without
// end, so the inner clone is left out (and reported on the debugger output).
cObject* CloneByProperties(uint32_t flags, cObject& object);

// What cObject::CopyPropertiesTo does: copies every property of the source that the destination has
// under the same name and kind, in the order of the source's property names. Copying an object into
// itself changes nothing; an object already being copied further up is left out as above.
void CopyObjectProperties(uint32_t flags, cObject& source, cObject& destination);

// Copies one value; the two properties are of the same kind. The source property's attributes decide:
// not copied, filled in place, shared.
void CopyPropertyValue(uint32_t flags, cObject* source, cObject* destination, const cProperty& sourceProperty,
                       const cProperty& destinationProperty);
