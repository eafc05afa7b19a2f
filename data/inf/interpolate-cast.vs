; Vertex animation drawn into the shadow map: position, texture coordinate 0 (alpha-tested casters) and
; the clip position in texture coordinate 1 for the pixel-shader shadow map. No light registers.
vs_1_1
dcl_position0 v0
dcl_position1 v1
dcl_position2 v2
dcl_position3 v3
dcl_texcoord0 v9

mul r0, v0, c13.y
mad r0, v1, c13.x, r0
mul r1, v2, c13.w
mad r1, v3, c13.z, r1
mul r0, r0, c14.x
mad r0, r1, c14.y, r0
mov r0.w, c91.y

m4x4 r3, r0, c0
mov oPos, r3
mov oT0.xy, v9
mov oT1, r3
