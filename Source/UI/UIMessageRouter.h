// cUIMessageRouter: the one consumer of "QvUICommand", the message of every interface command (a command
// button, a behaviour gadget, a pointer's click that completes a targeted command). It picks the queuing
// mode (Shift appends), turns the interface command id into a unit command number, reads the target from
// the issuing pointer's target provider, applies the rules of attack without a target, unload, haul, dig
// in, crawl, air defence and the support calls, asks for the units' spoken reply and hands the order to
// the order builders (SelectionOrders.h). The in-game interface owns one; its listener lives as long as
// it does. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"

class cRoutedMessage;

inline constexpr const char* kUICommandMessage = "QvUICommand";

// The interface command ids.
enum eUICommand : int32_t
{
    kUICmdStop = 1,
    kUICmdMove = 2,
    kUICmdAttack = 3,
    kUICmdAttackPosition = 5,
    kUICmdAttackTracks = 6,
    kUICmdAttackGun = 7,
    kUICmdAirDefense = 9,
    kUICmdHeal = 12,
    kUICmdRepair = 13,
    kUICmdHaul = 14,
    kUICmdDefuseMine = 15,
    kUICmdFollow = 17,
    kUICmdMount = 18,
    kUICmdDigInOut = 19,
    kUICmdRunCrawl = 20,
    kUICmdFiringBehaviour = 21,
    kUICmdMovementBehaviour = 22,
    kUICmdTurn = 23,
    kUICmdMoveFormation = 24,
    kUICmdAirStrike = 25,
    kUICmdRecon = 26,
    kUICmdArtillery = 27,
    kUICmdDefaultRightClick = 28,
    kUICmdUnmountHovered = 29,
};

// The spoken replies asked before an order: move, attack, anything else.
inline constexpr int32_t kReplyMove = 1;
inline constexpr int32_t kReplyAttack = 2;
inline constexpr int32_t kReplyOther = 4;

// Bits of an order's parameter as the router forms them.
inline constexpr int32_t kParamShift = 1;
inline constexpr int32_t kParamGroundAttack = 8;
inline constexpr int32_t kParamTracks = 8;
inline constexpr int32_t kParamFormation = 16;
inline constexpr int32_t kParamGun = 16;
inline constexpr int32_t kParamForced = 128;
// Added to the player's team in a support call's parameter.
inline constexpr int32_t kSupportCallBase = 16384;

class cUIMessageRouter : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUIMessageRouter)

    static constexpr int32_t kCommandCount = 30;

    // Fills the command table and listens for "QvUICommand" with any keys.
    cUIMessageRouter();
    ~cUIMessageRouter() override;
    cUIMessageRouter(const cUIMessageRouter&) = delete;
    cUIMessageRouter& operator=(const cUIMessageRouter&) = delete;

    void OnUICommand(cRoutedMessage* message);

    // The unit command an interface command id stands for, or -1 (also outside 0..29).
    int32_t GetUnitCommand(int32_t id) const;

private:
    std::array<int32_t, kCommandCount> m_Commands{};
};
