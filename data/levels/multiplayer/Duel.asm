; The duel's script, assembled into levels/multiplayer/Duel.amx when the program is built (tools/amxasm).
; Left alone, the two sides' armies hold their ground and the default rule (every enemy unit destroyed)
; never decides the game; so every sixteen seconds (every eighth call of a two-second timer), from the
; start on, OnOrders moves every unit of both sides (teams 1 to 3 and 4 and up) to the meeting point
; (64, 70), where they fight. The orders replace what the units were doing: a later round gathers the ones
; that strayed.
.native AddTimerEvent
.native GetGameTime
.native IterateEntities
.native GetPropertyInt
.native CmdMove
.public main
.public OnOrders
.public OnUnit
.pubvar callsLeft
main:
    proc
    ; AddTimerEvent("OnOrders", 2.0, "", not exact)
    push.c 0
    push.c noText
    push.c 0x40000000
    push.c onOrders
    push.c 16
    sysreq.c AddTimerEvent
    stack 20
    zero.pri
    retn
; OnOrders(): every eighth call from the second on, IterateEntities("OnUnit", every entity, "cUnit"); never
; in the call as the timer starts, which comes before the first frame (positive floats order as cells)
OnOrders:
    proc
    push.c 0
    sysreq.c GetGameTime
    stack 4
    const.alt 0x3F800000
    jsless ordersDone
    load.pri callsLeft
    dec.pri
    stor.pri callsLeft
    const.alt 0
    jsgrtr ordersDone
    const.pri 8
    stor.pri callsLeft
    push.c unitClass
    push.c noText
    push.c onUnit
    push.c 12
    sysreq.c IterateEntities
    stack 16
ordersDone:
    zero.pri
    retn
; OnUnit(unit, counter): CmdMove(unit, the meeting point, flags 0, distance 0); neutral units (team 0) stay.
; Answers 1 so the walk goes on.
OnUnit:
    proc
    push.c teamName
    push.s 12
    push.c 8
    sysreq.c GetPropertyInt
    stack 12
    const.alt 1
    jsless unitDone
    const.alt 4
    jsless allied
    push.c 0
    push.c 0
    push.c alliedStart
    push.c 0
    push.s 12
    push.c 20
    sysreq.c CmdMove
    stack 24
    jump unitDone
allied:
    push.c 0
    push.c 0
    push.c axisStart
    push.c 0
    push.s 12
    push.c 20
    sysreq.c CmdMove
    stack 24
unitDone:
    const.pri 1
    retn
.data
callsLeft: .cell 2
noText: .packed ""
onOrders: .packed "OnOrders"
onUnit: .packed "OnUnit"
unitClass: .packed "cUnit"
teamName: .packed "Team"
alliedStart: .cell 0x42800000, 0x428C0000, 0x00000000 ; 64, 70, 0
axisStart: .cell 0x42800000, 0x428C0000, 0x00000000 ; 64, 70, 0
