; Blur pass: six texture coordinates spread along the pass's direction, at -2.5 to +2.5 times
; the sample offset, so every sample falls between two texels and reads both.
; Vertex format of the game: v0 position, v1 normal, v2 colour, v3 texture coordinates.
; c0..c3: the transposed view-projection matrix; c4: the sample offset (ox, oy, 0, 0).
vs.1.1
def c5, 0.5, 1.5, 2.5, 0.0
m4x4 oPos, v0, c0
mov oD0, v2
mad oT0.xy, c4, -c5.x, v3
mad oT1.xy, c4, c5.x, v3
mad oT2.xy, c4, -c5.y, v3
mad oT3.xy, c4, c5.y, v3
mad oT4.xy, c4, -c5.z, v3
mad oT5.xy, c4, c5.z, v3
