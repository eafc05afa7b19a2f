; The sample level's script, assembled into levels/Sample.amx when the program is built (tools/amxasm).
; The level's behaviours post user event 6 when team 2 or team 3 is eliminated (their Id is the team):
; main listens for it and OnTeamEliminated keeps the Id in the public variable eliminatedTeam. The squads
; still march by their units' stored orders: given by "SqCmdMove" as move tasks of the squads' tactical AIs
; instead, the tanks end the battle without finishing their duel.
.native AddUserEvent
.public main
.public OnTeamEliminated
.pubvar eliminatedTeam
main:
    proc
    ; AddUserEvent("OnTeamEliminated", 6)
    push.c 6
    push.c onTeamEliminated
    push.c 8
    sysreq.c AddUserEvent
    stack 12
    zero.pri
    retn
; OnTeamEliminated(sender, id)
OnTeamEliminated:
    proc
    load.s.pri 16
    stor.pri eliminatedTeam
    zero.pri
    retn
.data
eliminatedTeam: .cell 0
onTeamEliminated: .packed "OnTeamEliminated"
