// The unit executor's handlers for the orders that controllers carry out: digging in and out (with the
// dug-in attack and stop), healing and repairing, and the orders that change a firing or movement
// behaviour, a soldier's movement style or the weapon mode. They are looked up by the names of their
// cells and row entries when the unit table is filled; an unknown name finds nothing.
#pragma once

#include "Source/Game/Commands/StateHandlerTable.h"

// The handler of that name, or an unset one.
tStateHandler FindSupportOrderHandler(const char* name);
tStateUpdateHandler FindSupportOrderUpdate(const char* name);
// The towing protocol's handlers (TowingOrders.cpp), found the same way.
tStateHandler FindTowingOrderHandler(const char* name);
tStateUpdateHandler FindTowingOrderUpdate(const char* name);
