; The sample setup "Patrol" (GameLogic/ScriptSetups/Patrol.inf), assembled into Scripts/Bins/Patrol_SETUP.amx
; when the program is built (tools/amxasm). Its timer calls OnPatrol every other second: the entity that runs
; the setup (the script's self) is sent to (70, 50), the ground east of where the setup sample's tank stands.
.native GetEntity
.native CmdMove
.public main
.public OnPatrol
main:
    proc
    zero.pri
    retn
OnPatrol:
    proc
    ; CmdMove(GetEntity("self"), not queued, patrolTarget, no flags, distance 0)
    push.c selfName
    push.c 4
    sysreq.c GetEntity
    stack 8
    push.c 0
    push.c 0
    push.c patrolTarget
    push.c 0
    push.pri
    push.c 20
    sysreq.c CmdMove
    stack 24
    zero.pri
    retn
.data
selfName: .packed "self"
patrolTarget: .cell 0x428C0000, 0x42480000, 0 ; 70, 50, 0
