.native floatround
.native floatcmp
.native floatdiv
.native float
.native floatsub
.public main
.public edge
.stack 128
; float calls of each push: constants, frame cells, pri, alt and a global, a zero divisor and a NaN
main:
 proc
 push.c 0x7FC00000
 const.pri 0x40400000
 const.alt 0
 push.alt
 push.pri
 push.c 8
 sysreq.c floatdiv
 stack 12
 push g
 push.s -4
 push.c 8
 sysreq.c floatcmp
 stack 12
 push.c 1
 push.pri
 push.c 8
 sysreq.c floatround
 stack 12
 push.alt
 push.c 4
 sysreq.c float
 stack 8
 push.s 12
 push g
 push.c 8
 sysreq.c floatsub
 stack 12
 stack 4
 retn
; a jump into a float call's second push, and a call whose second push reads the cell below the stack
edge:
 proc
 push.c 3
 jump second
 push.c 0x3F800000
second:
 push.c 0x40400000
 push.c 8
 sysreq.c floatsub
 stack 12
 push.c 2
 push.s -16
 push.c 8
 sysreq.c floatcmp
 stack 12
 stack 4
 retn
.data
g: .cell 0x7F800000
