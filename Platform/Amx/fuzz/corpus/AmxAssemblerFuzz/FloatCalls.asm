.native floatmul
.native floatadd
.native float
.public main
.stack 128
; x = x * 0.5 + 1.0 for i = 3 .. 1, then float(x's bits) through a native of one argument
main:
 proc
 push.c 0x3F800000
 push.c 3
loop:
 push.c 0x3F000000
 push.s -4
 push.c 8
 sysreq.c floatmul
 stack 12
 push.c 0x3F800000
 push.pri
 push.c 8
 sysreq.c floatadd
 stack 12
 stor.s.pri -4
 dec.s -8
 load.s.pri -8
 jnz loop
 push.s -4
 push.c 4
 sysreq.c float
 stack 8
 stack 8
 retn
