; Skinning drawn into the shadow map: position, texture coordinate 0 and the clip position in
; texture coordinate 1. No light registers.
vs_1_1
dcl_position0 v0
dcl_normal0 v4
dcl_texcoord0 v9
dcl_texcoord4 v10

; Bone 0: c[13 + 4 x bone] holds its matrix transposed, so each dp4 gives one component.
mov a0.x, v10.x
dp4 r0.x, v0, c[a0.x + 13]
dp4 r0.y, v0, c[a0.x + 14]
dp4 r0.z, v0, c[a0.x + 15]
dp3 r1.x, v4, c[a0.x + 13]
dp3 r1.y, v4, c[a0.x + 14]
dp3 r1.z, v4, c[a0.x + 15]
mul r0.xyz, r0, v10.y
mul r1.xyz, r1, v10.y
; Bone 1 (bone 0 with weight 0 when the influence has one bone).
mov a0.x, v10.z
dp4 r2.x, v0, c[a0.x + 13]
dp4 r2.y, v0, c[a0.x + 14]
dp4 r2.z, v0, c[a0.x + 15]
mad r0.xyz, r2, v10.w, r0
dp3 r2.x, v4, c[a0.x + 13]
dp3 r2.y, v4, c[a0.x + 14]
dp3 r2.z, v4, c[a0.x + 15]
mad r1.xyz, r2, v10.w, r1
mov r0.w, c91.y

m4x4 r3, r0, c0
mov oPos, r3
mov oT0.xy, v9
mov oT1, r3
