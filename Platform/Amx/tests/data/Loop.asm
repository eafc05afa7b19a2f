; The sum of 1 to 100 in a loop, returned by main.
.public main
main:
    proc
    push.c 0            ; the sum, at frm-4
    const.pri 100
loop:
    move.alt
    load.s.pri -4
    add
    stor.s.pri -4
    move.pri
    dec.pri
    jnz loop
    load.s.pri -4
    stack 4
    retn
