.native twice
.public main
.stack 64
main:
 proc
 push.c 21
 push.c 4
 sysreq.c twice
 stack 8
 load.alt value
 add
 retn
.data
value: .cell 100
