; Vertex animation: blends two stored frames of each of two tracks, lights by the main light and fogs.
; Inputs: positions 0-3 and normals 0-3 (frames k and k+1 of tracks 0 and 1), texture coordinate 0.
; c0-c3 world x view-projection (transposed), c9 light vector in object space, c10 light colour,
; c13 (f0, 1-f0, f1, 1-f1), c14 (weight 0, weight 1), c89 fog, c90 ambient, c91 (-1, 1, 0, 0).
vs_1_1
dcl_position0 v0
dcl_position1 v1
dcl_position2 v2
dcl_position3 v3
dcl_normal0 v4
dcl_normal1 v5
dcl_normal2 v6
dcl_normal3 v7
dcl_texcoord0 v9

mul r0, v0, c13.y
mad r0, v1, c13.x, r0
mul r1, v2, c13.w
mad r1, v3, c13.z, r1
mul r0, r0, c14.x
mad r0, r1, c14.y, r0
mov r0.w, c91.y
mul r1, v4, c13.y
mad r1, v5, c13.x, r1
mul r2, v6, c13.w
mad r2, v7, c13.z, r2
mul r1, r1, c14.x
mad r1, r2, c14.y, r1

m4x4 r3, r0, c0
mov oPos, r3
mad oFog, r3.w, c89.x, c89.y

dp3 r4.x, r1, r1
rsq r4.x, r4.x
mul r1.xyz, r1, r4.x
dp3 r4.x, r1, c9
max r4.x, r4.x, c91.z
mul r5, c10, r4.x
add oD0.xyz, r5, c90
mov oD0.w, c91.y
mov oT0.xy, v9
