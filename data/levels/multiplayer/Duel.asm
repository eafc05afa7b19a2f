; The duel's script, assembled into levels/multiplayer/Duel.amx when the program is built (tools/amxasm).
; Left alone, the two sides' armies hold their ground and the default rule (every enemy unit destroyed)
; never decides the game; and once they have met, the last units of a side stand where no enemy's unit AI
; looks for them. So OnOrders, on a two-second timer, first moves every soldier of both sides (teams 1 to 3
; and 4 and up) to the meeting point (64, 70), where they fight: every eighth call from the second on, so
; that a later round gathers the ones that strayed; the vehicles hold their ground, so the first fights are
; the infantry's. From 48 seconds on it picks one living unit of each side (the last of the world's units of
; that side) instead and, when a side's pick changed, orders every unit of the other side to attack it. A
; side is hunted down unit by unit wherever it stands, and the rule decides.
.native AddTimerEvent
.native GetGameTime
.native IterateEntities
.native GetPropertyInt
.native GetPropertyBool
.native CmdAttack
.native CmdMove
.public main
.public OnOrders
.public OnMeet
.public OnPick
.public OnUnit
.pubvar callsLeft
.pubvar alliedPick
.pubvar axisPick
.pubvar alliedHunted
.pubvar axisHunted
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
; OnOrders(): never in the call as the timer starts, which comes before the first frame (positive floats
; order as cells); before 48 s IterateEntities("OnMeet", every entity, "cSoldier") in every eighth call; then
; IterateEntities("OnPick", every entity, "cUnit") and, when a pick changed, IterateEntities("OnUnit", ...)
OnOrders:
    proc
    push.c 0
    sysreq.c GetGameTime
    stack 4
    const.alt 0x3F800000
    jsless ordersDone
    const.alt 0x42400000
    jsless meeting
    zero.pri
    stor.pri alliedPick
    stor.pri axisPick
    push.c unitClass
    push.c noText
    push.c onPick
    push.c 12
    sysreq.c IterateEntities
    stack 16
    load.pri alliedPick
    load.alt alliedHunted
    jneq ordersGiven
    load.pri axisPick
    load.alt axisHunted
    jeq ordersDone
ordersGiven:
    push.c unitClass
    push.c noText
    push.c onUnit
    push.c 12
    sysreq.c IterateEntities
    stack 16
    load.pri alliedPick
    stor.pri alliedHunted
    load.pri axisPick
    stor.pri axisHunted
    jump ordersDone
meeting:
    load.pri callsLeft
    dec.pri
    stor.pri callsLeft
    const.alt 0
    jsgrtr ordersDone
    const.pri 8
    stor.pri callsLeft
    push.c soldierClass
    push.c noText
    push.c onMeet
    push.c 12
    sysreq.c IterateEntities
    stack 16
ordersDone:
    zero.pri
    retn
; OnMeet(unit, counter): CmdMove(unit, the meeting point, not queued, flags 0, distance 0); neutral units
; (team 0) stay. Answers 1 so the walk goes on.
OnMeet:
    proc
    push.c teamName
    push.s 12
    push.c 8
    sysreq.c GetPropertyInt
    stack 12
    const.alt 1
    jsless meetDone
    push.c 0
    push.c 0
    push.c meetingPoint
    push.c 0
    push.s 12
    push.c 20
    sysreq.c CmdMove
    stack 24
meetDone:
    const.pri 1
    retn
; OnPick(unit, counter): a living unit of a side (team 1 to 3, or 4 and up) becomes its side's pick; the
; last one walked stays. Neutral units (team 0) are nobody's. Answers 1 so the walk goes on.
OnPick:
    proc
    push.c aliveName
    push.s 12
    push.c 8
    sysreq.c GetPropertyBool
    stack 12
    jzer pickDone
    push.c teamName
    push.s 12
    push.c 8
    sysreq.c GetPropertyInt
    stack 12
    const.alt 1
    jsless pickDone
    const.alt 4
    jsless alliedPicked
    load.s.pri 12
    stor.pri axisPick
    jump pickDone
alliedPicked:
    load.s.pri 12
    stor.pri alliedPick
pickDone:
    const.pri 1
    retn
; OnUnit(unit, counter): CmdAttack(unit, the other side's pick, not queued, flags 0) when the other side
; has one and it is new; neutral units stay. Answers 1 so the walk goes on.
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
    load.pri alliedPick
    load.alt alliedHunted
    jump attack
allied:
    load.pri axisPick
    load.alt axisHunted
attack:
    jzer unitDone
    jeq unitDone
    push.c 0
    push.pri
    push.c 0
    push.s 12
    push.c 16
    sysreq.c CmdAttack
    stack 20
unitDone:
    const.pri 1
    retn
.data
noText: .packed ""
onOrders: .packed "OnOrders"
onMeet: .packed "OnMeet"
onPick: .packed "OnPick"
onUnit: .packed "OnUnit"
unitClass: .packed "cUnit"
soldierClass: .packed "cSoldier"
teamName: .packed "Team"
aliveName: .packed "Alive"
meetingPoint: .cell 0x42800000, 0x428C0000, 0x00000000 ; 64, 70, 0
callsLeft: .cell 2
alliedPick: .cell 0
axisPick: .cell 0
alliedHunted: .cell 0
axisHunted: .cell 0
