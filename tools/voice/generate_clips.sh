#!/usr/bin/env bash
# Builds the spoken number clips and the key sounds from the word lists and
# recipes in assets/voice, and writes them into resources/class. The result
# is committed: the build, the tests and the program never run this script.
#
# Usage: tools/voice/generate_clips.sh [RESOURCE_ROOT]   (default: resources)
#
# Debian packages it needs:
#   sox                 trimming, resampling, tempo, compression, key tones
#   festival            English synthesis (text2wave)
#   festvox-us-slt-hts  the English voice (brings festlex-cmu along)
#   espeak-ng           Mandarin synthesis (voice cmn-latn-pinyin)
#   python3             levelling (standard library only)
#
# Every output file: 44.1 kHz, 16-bit signed PCM, mono, plain PCM header.
# Speech clips start within a few ms, end at least MARGIN before their
# catalogue length (the player gives each clip exactly that length plus a
# short gap, so a longer clip would run into the next one), peak at -1 dBFS
# and share one loudness.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
src=$repo/assets/voice
res=${1:-$repo/resources}

RATE=44100
MARGIN=0.030      # kept free under every catalogue length
PAD=0.005         # silence level_clips.py puts in front (keep in step)
FADE_OUT=0.020    # the fade in is level_clips.py's, after its onset check
EN_VOICE=cmu_us_slt_arctic_hts
# The plain "cmn" voice reads the pinyin of its own dictionary as English
# words on this espeak-ng release; the pinyin variant speaks it as Mandarin.
ZH_VOICE=cmn-latn-pinyin+f3
ZH_SPEED=150      # words per minute; the default clips single syllables short
# espeak-ng's default tone contours span about 3 semitones; "high" doubles
# that, which keeps the four tones apart.
ZH_RANGE=high

for tool in sox text2wave espeak-ng python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
manifest=$work/manifest.tsv
: >"$manifest"

en_dir=$res/class/home/sound/sound_number/en
zh_dir=$res/class/home/sound/sound_number/zh
mkdir -p "$en_dir" "$zh_dir" "$res/class/home/sound" "$res/class/common"

synth_en() { # text out.wav
    printf '%s\n' "$1" | text2wave -o "$2" -eval "(voice_$EN_VOICE)" 2>/dev/null
}

synth_zh() { # pinyin out.wav
    espeak-ng -m -v "$ZH_VOICE" -s "$ZH_SPEED" -w "$2" \
        "<speak><prosody range=\"$ZH_RANGE\">$1</prosody></speak>"
}

# shape RAW LIMIT OUT: float, 44.1 kHz, trimmed, fitted into LIMIT, faded out.
shape() {
    local raw=$1 limit=$2 out=$3 a=$work/a.wav b=$work/b.wav
    # A gentle compander (about 1.4:1 above -55 dB, less lift below so the
    # noise floor stays down) raises weak consonants (the f of "five", the p
    # of "plus") against the vowels, so they are heard on small speakers and
    # a word is audible from its first milliseconds.
    sox "$raw" -r $RATE -c 1 -b 32 -e floating-point "$a" \
        highpass 50 rate -v $RATE gain -n -1 \
        compand 0.003,0.08 6:-80,-80,-55,-45,-35,-28,-15,-12,0,-6 0 -90 0.003 \
        gain -n -1 \
        silence 1 0.002 1% reverse silence 1 0.002 0.3% reverse
    local dur budget
    dur=$(sox --i -D "$a")
    budget=$(python3 -c "print(f'{$limit - $MARGIN - $PAD:.4f}')")
    if python3 -c "import sys; sys.exit(0 if $dur > $budget else 1)"; then
        local factor
        # tempo keeps the pitch; aim a little short, tempo is not exact.
        factor=$(python3 -c "print(f'{$dur / ($budget - 0.010):.4f}')")
        echo "  $(basename "$out"): ${dur}s > ${budget}s, tempo x$factor" >&2
        sox "$a" "$b" tempo -s "$factor"
        mv "$b" "$a"
    fi
    # trim cuts only what tempo left over; -V1 hides its note when nothing is.
    sox -V1 "$a" "$out" trim 0 "$budget" fade h 0 -0 "$FADE_OUT"
}

echo "English ($EN_VOICE)" >&2
while IFS=$'\t' read -r clip limit text; do
    [[ -z $clip || $clip == \#* ]] && continue
    synth_en "$text" "$work/raw.wav"
    shape "$work/raw.wav" "$limit" "$work/$clip"
    printf 'speech\t%s\t%s\t0\n' "$work/$clip" "$en_dir/$clip" >>"$manifest"
done <"$src/en.tsv"

echo "Mandarin ($ZH_VOICE)" >&2
# The hanzi column is for the reader; the pinyin is what gets spoken.
while IFS=$'\t' read -r clip limit _hanzi pinyin; do
    [[ -z $clip || $clip == \#* ]] && continue
    synth_zh "$pinyin" "$work/raw.wav"
    shape "$work/raw.wav" "$limit" "$work/$clip"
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
