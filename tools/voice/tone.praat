# Gives a synthesised Mandarin syllable the pitch contour of its tone and
# enough voicing to carry it, by PSOLA resynthesis (pitch and duration
# changed, formants kept).
#
# Usage: praat_nogui --run tone.praat IN.wav OUT.wav "POS MIDI POS MIDI ..." MINVOICED
#   POS runs from 0 (voicing starts) to 1 (voicing ends); MIDI is the pitch
#   target there. A voiced stretch shorter than MINVOICED seconds is
#   lengthened to it; consonants before and after keep their length.
form Tone
    sentence in
    sentence out
    sentence contour
    real minvoiced 0.3
endform
# PSOLA copies voiceless stretches in random pieces; a fixed seed makes a
# regenerated clip the same file.
random_initializeWithSeedUnsafelyButPredictably (5489)
s = Read from file: in$
dur = Get total duration
p = To Pitch: 0, 75, 600
n = Get number of frames
t0 = -1
t1 = -1
for i to n
    f = Get value in frame: i, "Hertz"
    if f <> undefined
        t = Get time from frame number: i
        if t0 < 0
            t0 = t
        endif
        t1 = t
    endif
endfor
appendInfoLine: "voiced ", fixed$(t0, 3), " ", fixed$(t1, 3)
selectObject: s
m = To Manipulation: 0.01, 75, 600
pt = Create PitchTier: "tone", 0, dur
# contour: pairs "position midi" along the voiced stretch, position 0..1
c$ = contour$
while length(c$) > 0
    sp = index(c$, " ")
    pos = number(left$(c$, sp - 1))
    c$ = mid$(c$, sp + 1, 10000)
    sp = index(c$, " ")
    if sp = 0
        sp = length(c$) + 1
    endif
    midi = number(left$(c$, sp - 1))
    c$ = mid$(c$, sp + 1, 10000)
    Add point: t0 + pos * (t1 - t0), 440 * 2 ^ ((midi - 69) / 12)
endwhile
selectObject: m, pt
Replace pitch tier
stretch = minvoiced / (t1 - t0)
if stretch > 1
    dt = Create DurationTier: "d", 0, dur
    Add point: t0 - 0.001, 1
    Add point: t0 + 0.02, stretch
    Add point: t1 - 0.02, stretch
    Add point: t1 + 0.001, 1
    selectObject: m, dt
    Replace duration tier
endif
selectObject: m
r = Get resynthesis (overlap-add)
Save as 32-bit WAV file: out$
