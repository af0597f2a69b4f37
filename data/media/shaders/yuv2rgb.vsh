; Video frames: the luma plane's sprite with the chroma texture coordinates in its vertex colour.
; Vertex format of the game: v0 position, v1 normal, v2 colour, v3 texture coordinates.
; c0..c3: the transposed view-projection matrix.
vs.1.1
m4x4 oPos, v0, c0      ; virtual-screen position to clip space
mov oT0.xy, v3         ; luma texture coordinates
mov oT1.xy, v2         ; chroma texture coordinates from red and green
mov oD0, v2
