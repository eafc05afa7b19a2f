; Skinning of models with vertex colours: as skin.vs, the light multiplied by colour 0.
vs_1_1
dcl_position0 v0
dcl_normal0 v4
dcl_color0 v8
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

dp3 r4.x, r1, r1
rsq r4.x, r4.x
mul r1.xyz, r1, r4.x
dp3 r4.x, r1, c9
max r4.x, r4.x, c91.z
mul r5, c10, r4.x
add r5.xyz, r5, c90
mov r5.w, c91.y
mul oD0, r5, v8
mov oT0.xy, v9
