// Check sums of reflected objects: a 32-bit value computed from an object's property values, deep
// through owned objects, so that two copies of the same game state give the same value. Peers of a
// multiplayer game exchange them per object to find a loss of synchronisation, so the value depends on
// nothing but the values, the property names and the class ids: never on addresses or hash order.
// All arithmetic is on unsigned 32-bit words; rotr is a rotation right by one bit; floats enter as
// their IEEE bit patterns. Main thread only.
#pragma once

#include <cstdint>

class cObject;
class cProperty;
class cString;

// h = rotr(h) XOR the value of each property, in the order of the descriptor's property names, leaving
// out the unchecked ones and, when skipTransient is set, the transient ones. 0 for a null object, and 0
// for an object that is being summed further up already (one that owns itself through its properties).
uint32_t ComputeChecksum(cObject* object, bool skipTransient);

// The value of one property of the object, by its kind.
uint32_t GetPropertyChecksum(const cProperty& property, cObject* object);

// x = rotr(x) XOR (byte << 8 * (i mod 4)) over the bytes, each widened as a signed 8-bit value; 0 for "".
uint32_t GetTextChecksum(const cString& text);
