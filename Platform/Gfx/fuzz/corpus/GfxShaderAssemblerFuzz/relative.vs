vs_1_1
dcl_position v0
mov a0.x, v0.x
m4x4 oPos, v0, c[a0.x + 13]
mov oT0.xy, v0 ; comment
