// The two value conversions between a reflected property and a property grid's value cell, which the row
// editors and the property-change undo step share. A cell value is a Platform::Variant: an int cell holds
// a 32-bit integer, a string its text, floats, vectors, colours and quaternions their text forms; bools,
// owned objects, lists and keyed values have no cell form. The readers answer false where the grid's
// number rules refuse a text; the property then keeps its value. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Platform/Ui/Variant.h"

class cObject;
class cProperty;

// A 32-bit integer by the grid's rules: blanks around a text allowed, a fraction rounded half to even;
// junk, overflow and non-finite numbers fail. A bool true is -1.
bool VariantToInt(const Platform::Variant& value, int32_t& result);
// A text holding a comma is read with the comma as the decimal point and must be a whole number; any
// other text is read as atof reads it (a leading number; junk after it is ignored), but a text without a
// leading number fails where atof gives 0. Non-finite results fail.
bool VariantToFloat(const Platform::Variant& value, float& result);
// The value as 8-bit text; false only for a missing value.
bool VariantToText(const Platform::Variant& value, cString& result);

// "%.7f" without trailing zeros and then a trailing point: 2.5, 3, 0, -0.25.
cString FormatPropertyFloat(float value);

// The property's cell value; kinds without a cell form leave value as it was.
void GetPropertyAsVariant(cObject* object, const cProperty* property, Platform::Variant& value);
// Sets the property from a cell value, clamping ints, floats and vector components by the property's
// limits (maxima first, then minima); colours are not clamped. False when the value did not convert (the
// property keeps its value) or the kind takes no cell value.
bool SetPropertyFromVariant(cObject* object, const cProperty* property, const Platform::Variant& value);

// The items of a "|"-separated choice text (empty items dropped) sorted byte-wise, each followed by "|".
cString SortChoiceList(const cString& text);
// The choices the value cell offers for an enumeration text: trimmed, "Empty list|" when nothing is left,
// then sorted.
cString MakeChoiceList(const cString& enumText);
