; The machine's own natives from a script: floatround(float(7) * 1.5) + strlen("Hello") + clamp(50, 0, 9).
.native float
.native floatmul
.native floatround
.native strlen
.native clamp
.public main
main:
    proc
    push.c 7
    push.c 4
    sysreq.c float
    stack 8
    push.c 0x3FC00000    ; 1.5
    push.pri
    push.c 8
    sysreq.c floatmul
    stack 12
    push.c 0
    push.pri
    push.c 8
    sysreq.c floatround  ; 10.5 rounds to 11
    stack 12
    push.pri
    push.c text
    push.c 4
    sysreq.c strlen
    stack 8
    pop.alt
    add
    push.pri
    push.c 9
    push.c 0
    push.c 50
    push.c 12
    sysreq.c clamp
    stack 16
    pop.alt
    add
    retn
.data
text: .packed "Hello"
