; The tutorial's script, written by scripts/make-sample-screens.py: the sample's, opened by a cut scene.
; The sample level's script, assembled into levels/Sample.amx when the program is built (tools/amxasm).
; main gives the player the objective "Hold", marks its headquarters on the minimap for a minute (a tick) and
; listens for user event 6, which the level's behaviours post
; when team 2 or team 3 is eliminated (their Id is the team). OnTeamEliminated keeps the Id in the public
; variable eliminatedTeam and decides the battle: blue (team 3) falling is the player's victory, red (team 2)
; falling a defeat; the objective "Hold" is closed with it (completed or failed) before the mission ends. It also sends the four squads on their marches: each becomes a move task of its team's
; computer player, which reacts to combat on the way (flag 1).
; Thirty seconds in, OnSeek sends red's armour toward the ground blue's tank falls back to, so a battle played
; on past its result does not end in a stand-off. Sixty seconds in, OnRelief brings the level's scripted
; reinforcement "Relief" in once (reliefCalled), and calls red's (team 2's) support once of each kind: a reconnaissance
; flight, an air strike and an artillery barrage on the empty north of the map. Two minutes in, a battle still
; undecided (the armies can lose each other) is won: the player held the headquarters.
.native AddUserEvent
.native SetCutScene
.native AddObjective
.native EndMission
.native SetObjectiveState
.native AddTimerEvent
.native TriggerReinforce
.native GetGameTime
.native SqCmdMove
.native SqCmdAttackPos
.native Recon
.native AirStrikePos
.native Artillery
.native AddMapTick
.public main
.public OnCutSceneEnd
.public OnTeamEliminated
.public OnRelief
.public OnSeek
.pubvar eliminatedTeam
.pubvar reliefCalled
main:
    proc
    ; SetCutScene(on, not at once): the bars slide in
    push.c 0
    push.c 1
    push.c 8
    sysreq.c SetCutScene
    stack 12
    ; AddTimerEvent("OnCutSceneEnd", 6.0, "", not exact): the scene ends
    push.c 0
    push.c noText
    push.c 0x40C00000
    push.c onCutSceneEnd
    push.c 16
    sysreq.c AddTimerEvent
    stack 20
    ; AddObjective("Hold", primary, "#iOBJECTIVE_CONQUER#", "#iOBJECTIVE_CONQUER#", given)
    push.c 1
    push.c conquerText
    push.c conquerText
    push.c 0
    push.c holdName
    push.c 20
    sysreq.c AddObjective
    stack 24
    ; AddUserEvent("OnTeamEliminated", 6)
    push.c 6
    push.c onTeamEliminated
    push.c 8
    sysreq.c AddUserEvent
    stack 12
    ; AddMapTick(holdTick, 60.0): the minimap marks the headquarters the player holds for a minute
    push.c 0x42700000
    push.c holdTick
    push.c 8
    sysreq.c AddMapTick
    stack 12
    ; AddTimerEvent("OnRelief", 60.0, "", not exact): the relief's call
    push.c 0
    push.c noText
    push.c 0x42700000
    push.c onRelief
    push.c 16
    sysreq.c AddTimerEvent
    stack 20
    ; AddTimerEvent("OnSeek", 30.0, "", not exact): red's armour seeks blue's out
    push.c 0
    push.c noText
    push.c 0x41F00000
    push.c onSeek
    push.c 16
    sysreq.c AddTimerEvent
    stack 20
    ; SqCmdMove("RedRifles", redRiflesTarget, combat reaction)
    push.c 1
    push.c redRiflesTarget
    push.c redRifles
    push.c 12
    sysreq.c SqCmdMove
    stack 16
    ; SqCmdAttackPos("RedArmour", redArmourTarget, combat reaction)
    push.c 1
    push.c redArmourTarget
    push.c redArmour
    push.c 12
    sysreq.c SqCmdAttackPos
    stack 16
    ; SqCmdMove("BlueRifles", blueRiflesTarget, combat reaction)
    push.c 1
    push.c blueRiflesTarget
    push.c blueRifles
    push.c 12
    sysreq.c SqCmdMove
    stack 16
    ; SqCmdAttackPos("BlueArmour", blueArmourTarget, combat reaction)
    push.c 1
    push.c blueArmourTarget
    push.c blueArmour
    push.c 12
    sysreq.c SqCmdAttackPos
    stack 16
    zero.pri
    retn
; OnTeamEliminated(sender, id)
OnTeamEliminated:
    proc
    load.s.pri 16
    stor.pri eliminatedTeam
    ; Won() when blue fell
    eq.c.pri 3
    jzer notBlue
    push.c 0
    call Won
    jump done
notBlue:
    ; EndMission(2): defeat
    load.s.pri 16
    eq.c.pri 2
    jzer done
    ; SetObjectiveState("Hold", failed)
    push.c 3
    push.c holdName
    push.c 8
    sysreq.c SetObjectiveState
    stack 12
    push.c 2
    push.c 4
    sysreq.c EndMission
    stack 8
done:
    zero.pri
    retn
; Won(): SetObjectiveState("Hold", completed), then EndMission(1), the victory
Won:
    proc
    push.c 2
    push.c holdName
    push.c 8
    sysreq.c SetObjectiveState
    stack 12
    push.c 1
    push.c 4
    sysreq.c EndMission
    stack 8
    zero.pri
    retn
; OnRelief(): from 119 seconds of game time on (its third call), the victory: the headquarters held for two
; minutes. Else TriggerReinforce("Relief", reliefDeploy, reliefArrive, limit not respected), once, and not
; before 59 seconds of game time (a timer event is also called as it starts; positive floats order as cells)
OnRelief:
    proc
    ; two minutes held win the battle (the objective completed), so no stand-off lasts
    push.c 0
    sysreq.c GetGameTime
    stack 4
    const.alt 0x42EE0000
    jsless holdGoesOn
    push.c 0
    call Won
    zero.pri
    retn
holdGoesOn:
    load.pri reliefCalled
    jnz reliefDone
    push.c 0
    sysreq.c GetGameTime
    stack 4
    const.alt 0x426c0000
    jsless reliefDone
    const.pri 1
    stor.pri reliefCalled
    push.c 0
    push.c reliefArrive
    push.c reliefDeploy
    push.c reliefName
    push.c 16
    sysreq.c TriggerReinforce
    stack 20
    ; Recon(2, reconTarget, 0), AirStrikePos(2, strikeTarget, 0), Artillery(2, barrageTarget, 0)
    push.c 0
    push.c reconTarget
    push.c 2
    push.c 12
    sysreq.c Recon
    stack 16
    push.c 0
    push.c strikeTarget
    push.c 2
    push.c 12
    sysreq.c AirStrikePos
    stack 16
    push.c 0
    push.c barrageTarget
    push.c 2
    push.c 12
    sysreq.c Artillery
    stack 16
reliefDone:
    zero.pri
    retn
; OnSeek(): thirty seconds in, SqCmdAttackPos("RedArmour", seekTarget, combat reaction), not before 29 seconds
OnSeek:
    proc
    push.c 0
    sysreq.c GetGameTime
    stack 4
    const.alt 0x41E80000
    jsless seekDone
    push.c 1
    push.c seekTarget
    push.c redArmour
    push.c 12
    sysreq.c SqCmdAttackPos
    stack 16
seekDone:
    zero.pri
    retn
OnCutSceneEnd:
    proc
    ; the timer's first call comes at once: the scene goes on until 5.5 s of game time
    push.c 0
    sysreq.c GetGameTime
    stack 4
    const.alt 0x40B00000
    jsless cutSceneGoesOn
    ; SetCutScene(off, not at once): the bars slide out
    push.c 0
    push.c 0
    push.c 8
    sysreq.c SetCutScene
    stack 12
cutSceneGoesOn:
    zero.pri
    retn
.data
eliminatedTeam: .cell 0
onTeamEliminated: .packed "OnTeamEliminated"
holdName: .packed "Hold"
holdTick: .cell 0x41E00000, 0x42A00000, 0 ; 28, 80, 0
conquerText: .packed "#iOBJECTIVE_CONQUER#"
reliefCalled: .cell 0
onRelief: .packed "OnRelief"
noText: .packed ""
onCutSceneEnd: .packed "OnCutSceneEnd"
reliefName: .packed "Relief"
; (70, 6, 0) and (70, 24, 0) as floats
reliefDeploy: .cell 0x428c0000, 0x40c00000, 0
reliefArrive: .cell 0x428c0000, 0x41c00000, 0
; the support calls' targets: (64, 120, 0), (110, 120, 0), (70, 124, 0)
reconTarget: .cell 0x42800000, 0x42f00000, 0
strikeTarget: .cell 0x42dc0000, 0x42f00000, 0
barrageTarget: .cell 0x428c0000, 0x42f80000, 0
redRifles: .packed "RedRifles"
redRiflesTarget: .cell 0x423A0000, 0x42C80000, 0x00000000 ; 46.5, 100, 0
redArmour: .packed "RedArmour"
redArmourTarget: .cell 0x425C0000, 0x42B80000, 0x00000000 ; 55, 92, 0
blueRifles: .packed "BlueRifles"
blueRiflesTarget: .cell 0x423A0000, 0x42C40000, 0x00000000 ; 46.5, 98, 0
onSeek: .packed "OnSeek"
seekTarget: .cell 0x425C0000, 0x42E60000, 0x00000000 ; 55, 115, 0
blueArmour: .packed "BlueArmour"
blueArmourTarget: .cell 0x425C0000, 0x42D40000, 0x00000000 ; 55, 106, 0
