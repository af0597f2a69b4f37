; Backdrop blur pass: the wide and the fine pass of the blur in one, for a full-strength blur.
; Their two kernels make one of 16 texels, read in eight filtered fetches of two neighbours each
; (the stages are set to filter for this pass). Coordinates in texels from the pixel's own, which
; is the corner between two texels (pixel centres on integers).
; c0..c3: the transposed view-projection matrix; c4: one texel along the pass (ox, oy, 0, 0).
; t0 to t3 the four inner pairs, t4 and t5 the next pair out on either side.
vs.1.1
def c5, -2.96296296, -1.00793651, 0.98333333, 2.95833333
def c6, -4.87037037, 4.91666667, 0.0, 0.0
m4x4 oPos, v0, c0
mov oD0, v2
mad oT0.xy, c4, c5.x, v3
mad oT1.xy, c4, c5.y, v3
mad oT2.xy, c4, c5.z, v3
mad oT3.xy, c4, c5.w, v3
mad oT4.xy, c4, c6.x, v3
mad oT5.xy, c4, c6.y, v3
