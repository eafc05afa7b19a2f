; Skinning of a shadow receiver: as skin.vs, plus the shadow-map coordinates from c4-c7 in texture
; coordinate 1.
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
mad oFog, r3.w, c89.x, c89.y
m4x4 oT1, r0, c4

dp3 r4.x, r1, r1
rsq r4.x, r4.x
mul r1.xyz, r1, r4.x
dp3 r4.x, r1, c9
max r4.x, r4.x, c91.z
mul r5, c10, r4.x
add oD0.xyz, r5, c90
mov oD0.w, c91.y
mov oT0.xy, v9
