// The target scheme shared by the heal, repair and mine-detecting controllers: a designated target set by
// an order, the target being worked on, and the two candidates that the unit's artificial intelligence
// walks the unit to (TargetWithTurn: reachable from where the unit stands; TargetWithMove: after moving).
// Evaluations answer status bits (kTarget...); the controllers post their messages 0 to 6 with their own
// class id. All references are tracked. Main thread only.
#pragma once

#include <cstdint>

// Status bits of a target evaluation; 32 and above are the controller's own.
inline constexpr uint32_t kTargetReady = 1;
inline constexpr uint32_t kTargetInReach = 2;
inline constexpr uint32_t kTargetWanted = 4;
inline constexpr uint32_t kTargetRejected = 8;
inline constexpr uint32_t kTargetNotYet = 16;

// Messages of the three controllers (their own class id, the unit as sender, an empty name).
enum eSupportMessage : int32_t
{
    kSupportMsgTargetBegins = 0,    // the target
    kSupportMsgTargetRejected = 1,  // the target
    kSupportMsgTargetDone = 2,      // the target
    kSupportMsgTargetReleased = 3,  // the target released
    kSupportMsgTargetChanged = 4,   // the empty parameter
    kSupportMsgWithTurnChanged = 5, // the empty parameter
    kSupportMsgWithMoveChanged = 6, // the empty parameter
};
