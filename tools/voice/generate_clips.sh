#!/usr/bin/env bash
# Builds the spoken number clips and the key sounds from the word lists and
# recipes in assets/voice, and writes them into resources/class. The result
# is committed: the build, the tests and the program never run this script.
#
# Usage: tools/voice/generate_clips.sh [RESOURCE_ROOT]   (default: resources)
#        tools/voice/generate_clips.sh --check [RESOURCE_ROOT]
#   --check regenerates into a scratch folder and compares every file with
#   the committed one byte for byte; exit 1 names the files that differ.
#
# Debian packages it needs:
#   sox                 trimming, resampling, filtering, key tones
#   flite               English synthesis, voice rms
#   espeak-ng           Mandarin synthesis (voice cmn-latn-pinyin)
#   praat               Mandarin tone contours (PSOLA resynthesis)
#   python3             levelling (standard library only)
#
# Every output file: 44.1 kHz, 16-bit signed PCM, mono, plain PCM header.
# Speech clips start within a few ms, end at least MARGIN before their
# catalogue length (the player gives each clip exactly that length plus a
# short gap, so a longer clip would run into the next one), share one
# loudness and peak at -1 dBFS at most.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
src=$repo/assets/voice
if [[ ${1:-} == --check ]]; then
    committed=${2:-$repo/resources}
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    "$0" "$scratch" >/dev/null 2>&1 || { echo "generation failed (run without --check)" >&2; exit 1; }
    differ=0
    while IFS= read -r f; do
        rel=${f#"$scratch"/}
        if ! cmp -s "$f" "$committed/$rel"; then echo "differs: $rel"; differ=$((differ + 1)); fi
    done < <(find "$scratch" -type f | sort)
    echo "$(find "$scratch" -type f | wc -l) files regenerated, $differ differ"
    [[ $differ -eq 0 ]]
    exit
fi
res=${1:-$repo/resources}

RATE=44100
MARGIN=0.030      # kept free under every catalogue length
PAD=0.005         # silence level_clips.py puts in front (keep in step)
FADE_OUT=0.020    # the fade in is level_clips.py's, after its onset check
# Of Debian's English voices this one is heard right most often once the
# words are clips (assets/voice/README.md has the comparison).
EN_VOICE=rms
# The plain "cmn" voice reads the pinyin of its own dictionary as English
# words on this espeak-ng release; the pinyin variant speaks it as Mandarin.
ZH_VOICE=cmn-latn-pinyin+f3
ZH_SPEED=150      # words per minute; the default clips single syllables short
# tone.praat replaces espeak-ng's tone contours; the wider range starts them
# nearer its targets, so the resynthesis shifts the pitch less.
ZH_RANGE=high
# Voicing shorter than this cannot carry a contour that the ear (or a pitch
# tracker) follows; shorter vowels are lengthened to it.
ZH_MIN_VOICED=0.30
# Only true silence is trimmed: the voices' noise floor lies 60-70 dB under
# the peak, a soft f, th, p or h 40-55 dB under it. No compander: it blurred
# the bursts and closures that the listening check depends on.
TRIM_LEVEL=0.2%
TRIM_HOLD=0.005

for tool in sox flite espeak-ng praat_nogui python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
manifest=$work/manifest.tsv
: >"$manifest"

en_dir=$res/class/home/sound/sound_number/en
zh_dir=$res/class/home/sound/sound_number/zh
mkdir -p "$en_dir" "$zh_dir" "$res/class/home/sound" "$res/class/common"

flite_en() { # text rate out.wav [flite options...]
    # duration_stretch < 1 makes the voice speak faster.
    local text=$1 rate=$2 out=$3
    shift 3
    flite -voice "$EN_VOICE" --setf duration_stretch="$(python3 -c "print(f'{1 / $rate:.4f}')")" \
        "$@" -t "$text" -o "$out"
}

# Seconds at which the word starts in its carrier text: the end of the
# carrier's last sound before it, from the voice's own segment times.
word_start_in() { # carrier word rate
    local before=${1% "$2"} all lead
    all=$(flite_en "$1" "$3" none -psdur)
    lead=$(flite_en "$before" "$3" none -psdur)
    python3 - "$all" "$lead" <<'PY'
import sys
segs = [s.rsplit(":", 1) for s in sys.argv[1].split()]
n = sum(1 for s in sys.argv[2].split() if not s.startswith("pau:"))
sounds = [float(t) for p, t in segs if p != "pau"]
print(f"{sounds[n - 1]:.3f}")
PY
}

# A word from a carrier starts as the voice says it after a vowel: alone,
# its "billion" opens on a long voice bar with no clear release and its
# "million" on a short murmur, and the listener takes one for the other.
synth_en() { # text rate carrier out.wav
    if [[ $3 == - ]]; then
        flite_en "$1" "$2" "$4"
    else
        flite_en "$3" "$2" "$work/carrier.wav"
        sox "$work/carrier.wav" "$4" trim "$(word_start_in "$3" "$1" "$2")"
    fi
}

synth_zh() { # pinyin out.wav
    espeak-ng -m -v "$ZH_VOICE" -s "$ZH_SPEED" -w "$2" \
        "<speak><prosody range=\"$ZH_RANGE\">$1</prosody></speak>"
}

# clean RAW OUT: float, 44.1 kHz, peak at -1 dB, true silence trimmed away.
clean() {
    sox "$1" -r $RATE -c 1 -b 32 -e floating-point "$2" \
        highpass 50 rate -v $RATE gain -n -1 \
        silence 1 $TRIM_HOLD $TRIM_LEVEL reverse silence 1 $TRIM_HOLD $TRIM_LEVEL reverse
}

over_budget() { # wav limit: exit 0 when the clip does not fit its slot
    python3 -c "import sys; sys.exit(0 if $(sox --i -D "$1") > $2 - $MARGIN - $PAD else 1)"
}

# fit CLEAN LIMIT OUT: the last resort when a word is still too long; then
# the fade-out.
fit() {
    local a=$1 limit=$2 out=$3 b=$work/b.wav budget
    budget=$(python3 -c "print(f'{$limit - $MARGIN - $PAD:.4f}')")
    if over_budget "$a" "$limit"; then
        local factor
        factor=$(python3 -c "print(f'{$(sox --i -D "$a") / ($budget - 0.010):.4f}')")
        echo "  $(basename "$out"): tempo x$factor" >&2
        sox "$a" "$b" tempo -s "$factor"
        a=$b
    fi
    # trim cuts only what tempo left over; -V1 hides its note when nothing is.
    sox -V1 "$a" "$out" trim 0 "$budget" fade h 0 -0 "$FADE_OUT"
}

echo "English ($EN_VOICE)" >&2
while IFS=$'\t' read -r clip limit text rate carrier; do
    [[ -z $clip || $clip == \#* ]] && continue
    # A word too long for its slot is said faster by the voice itself: its
    # duration model shortens the steady parts and keeps the transitions,
    # which stretching time afterwards would blur.
    for _ in 1 2 3 4 5 6; do
        synth_en "$text" "$rate" "$carrier" "$work/raw.wav"
        clean "$work/raw.wav" "$work/clean.wav"
        over_budget "$work/clean.wav" "$limit" || break
        # The word shortens less than the rate grows (pauses inside a word
        # keep some length), so each step asks for a little more.
        rate=$(python3 -c "print(f'{1.03 * $rate * $(sox --i -D "$work/clean.wav") / ($limit - $MARGIN - $PAD - 0.008):.3f}')")
        echo "  $clip: speaking rate x$rate" >&2
    done
    fit "$work/clean.wav" "$limit" "$work/$clip"
    printf 'speech\t%s\t%s\t0\n' "$work/$clip" "$en_dir/$clip" >>"$manifest"
done <"$src/en.tsv"

# Pitch targets (midi notes) along the voiced stretch of a syllable, from
# 0 (voicing starts) to 1 (voicing ends). espeak-ng's own contours span a
# few semitones; speakers of Mandarin use about an octave for the falling
# tone and half an octave for the rising one, and the level tone sits high.
contour() { # pinyin
    case $1 in
        *1) echo "0 57 1 57" ;;
        *2) echo "0 50.5 0.25 51 0.85 58.5 1 58.5" ;;
        *3) echo "0 50 0.5 45.5 0.8 46 1 50" ;;
        *4) echo "0 59 0.1 58.7 0.6 46.5 1 45.5" ;;
        *) echo "unknown tone: $1" >&2; exit 1 ;;
    esac
}
contour_for() { # pinyin, one or two syllables
    if [[ $1 == deng3yu2 ]]; then
        # 3 before another tone is the half third: low, without the rise.
        echo "0 50 0.4 46 0.55 51 1 57.5"
    else
        contour "$1"
    fi
}

echo "Mandarin ($ZH_VOICE)" >&2
# The hanzi column is for the reader; the pinyin is what gets spoken.
while IFS=$'\t' read -r clip limit _hanzi pinyin; do
    [[ -z $clip || $clip == \#* ]] && continue
    synth_zh "$pinyin" "$work/raw.wav"
    # The voice's f3 variant rings at 4-5 kHz nearly as loud as the first
    # formant on i-like vowels, which masks the pitch of 亿, 一, 七; the
    # notch takes that ring down.
    sox "$work/raw.wav" -r $RATE -b 32 -e floating-point "$work/eq.wav" \
        highpass 50 rate -v $RATE equalizer 4500 1q -10
    praat_nogui --run "$here/tone.praat" "$work/eq.wav" "$work/toned.wav" \
        "$(contour_for "$pinyin")" "$ZH_MIN_VOICED" >/dev/null
    clean "$work/toned.wav" "$work/clean.wav"
    fit "$work/clean.wav" "$limit" "$work/$clip"
    printf 'speech\t%s\t%s\t0\n' "$work/$clip" "$zh_dir/$clip" >>"$manifest"
done <"$src/zh.tsv"

echo "Key sounds" >&2
while IFS=$'\t' read -r file folder level recipe; do
    [[ -z $file || $file == \#* ]] && continue
    parts=()
    i=0
    # Each " ; "-separated chain is rendered on its own, then joined.
    while IFS= read -r chain; do
        [[ -z ${chain// /} ]] && continue
        part=$work/key_${i}.wav
        # -R: repeatable noise, so regenerating gives the same file.
        # shellcheck disable=SC2086
        sox -R -n -r $RATE -c 1 -b 32 -e floating-point "$part" $chain
        parts+=("$part")
        i=$((i + 1))
    done < <(printf '%s\n' "$recipe" | sed 's/ ; /\n/g')
    sox "${parts[@]}" "$work/$file"
    printf 'key\t%s\t%s\t%s\n' "$work/$file" "$res/class/$folder/$file" "$level" >>"$manifest"
done <"$src/keys.tsv"

python3 "$here/level_clips.py" "$manifest"
echo "done: $(wc -l <"$manifest") files" >&2
