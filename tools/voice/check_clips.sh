#!/usr/bin/env bash
# Checks the committed voice clips and key sounds: every file the player and
# the calculator ask for is there, has the one shared format, fits its time
# slot with room to spare, starts at once, and peaks where the levelling put
# it. Prints one line per file and a summary; exits 1 on any failure.
#
# Usage: tools/voice/check_clips.sh [RESOURCE_ROOT]   (default: resources)
# Needs: sox, python3 (standard library), od.
#
# The limits below are the player's own clip lengths, written out again on
# purpose: the generator reads its lengths from assets/voice, so a wrong
# length there shows up here instead of being trusted twice.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
res=${1:-$here/../../resources}

MARGIN=0.010        # a clip must end at least this long before its slot does
LEAD_MAX=0.020      # sound must start within this
LEAD_THRESHOLD=1%   # "sound" = sox silence detector above 1% of full scale
# Speech is levelled to one loudness with at most 3 dB of limiting, so the
# peakiest clips sit at -1 dBFS and the flatter ones up to 4 dB lower.
PEAK_MIN_DB=-6.0
PEAK_MAX_DB=-0.5

en=class/home/sound/sound_number/en
zh=class/home/sound/sound_number/zh
# path <TAB> limit in seconds <TAB> kind
table="\
$en/en_number_0.wav	0.6	speech
$en/en_number_1.wav	0.6	speech
$en/en_number_2.wav	0.6	speech
$en/en_number_3.wav	0.6	speech
$en/en_number_4.wav	0.6	speech
$en/en_number_5.wav	0.6	speech
$en/en_number_6.wav	0.7	speech
$en/en_number_7.wav	0.6	speech
$en/en_number_8.wav	0.6	speech
$en/en_number_9.wav	0.6	speech
$en/en_number_10.wav	0.6	speech
$en/en_number_11.wav	0.8	speech
$en/en_number_12.wav	0.8	speech
$en/en_number_13.wav	0.8	speech
$en/en_number_14.wav	0.8	speech
$en/en_number_15.wav	0.8	speech
$en/en_number_16.wav	0.8	speech
$en/en_number_17.wav	0.8	speech
$en/en_number_18.wav	0.8	speech
$en/en_number_19.wav	0.8	speech
$en/en_number_20.wav	0.8	speech
$en/en_number_30.wav	0.8	speech
$en/en_number_40.wav	0.8	speech
$en/en_number_50.wav	0.8	speech
$en/en_number_60.wav	0.8	speech
$en/en_number_70.wav	0.8	speech
$en/en_number_80.wav	0.8	speech
$en/en_number_90.wav	0.8	speech
$en/en_number_100.wav	0.8	speech
$en/en_number_1k.wav	0.8	speech
$en/en_number_1kk.wav	0.8	speech
$en/en_number_1kkk.wav	0.8	speech
$en/en_number_point.wav	0.7	speech
$en/en_number_neg.wav	0.8	speech
$en/en_operator_and.wav	0.6	speech
$en/en_operator_plus.wav	0.8	speech
$en/en_operator_minus.wav	0.8	speech
$en/en_operator_times.wav	0.8	speech
$en/en_operator_divide.wav	0.8	speech
$en/en_operator_equals.wav	0.8	speech
$zh/zh_number_0.wav	0.6	speech
$zh/zh_number_1.wav	0.6	speech
$zh/zh_number_2.wav	0.6	speech
$zh/zh_number_3.wav	0.6	speech
$zh/zh_number_4.wav	0.7	speech
$zh/zh_number_5.wav	0.6	speech
$zh/zh_number_6.wav	0.6	speech
$zh/zh_number_7.wav	0.6	speech
$zh/zh_number_8.wav	0.6	speech
$zh/zh_number_9.wav	0.7	speech
$zh/zh_number_10.wav	0.8	speech
$zh/zh_number_100.wav	0.8	speech
$zh/zh_number_1k.wav	0.8	speech
$zh/zh_number_10k.wav	0.8	speech
$zh/zh_number_100kk.wav	0.8	speech
$zh/zh_number_point.wav	0.8	speech
$zh/zh_number_neg.wav	0.8	speech
$zh/zh_operator_plus.wav	0.8	speech
$zh/zh_operator_minus.wav	0.8	speech
$zh/zh_operator_times.wav	0.8	speech
$zh/zh_operator_divide.wav	0.8	speech
$zh/zh_operator_is.wav	0.8	speech
$zh/zh_operator_equals.wav	0.8	speech
class/home/sound/error.wav	0.15	key
class/home/sound/c.wav	0.15	key
class/home/sound/m.wav	0.15	key
class/common/common_click.wav	0.15	key"

fails=0
checked=0
stats=$(mktemp)
trap 'rm -f "$stats"' EXIT

bad_files=0
fail() { echo "FAIL $1: $2"; fails=$((fails + 1)); }

# u32/u16 little-endian at a byte offset
u32() { od -An -tu4 -j"$2" -N4 --endian=little "$1" 2>/dev/null | tr -d ' '; }
u16() { od -An -tu2 -j"$2" -N2 --endian=little "$1" 2>/dev/null | tr -d ' '; }
tag() { dd if="$1" bs=1 skip="$2" count=4 2>/dev/null; }

while IFS=$'\t' read -r path limit kind; do
    f=$res/$path
    name=${path##*/}
    checked=$((checked + 1))
    if [[ ! -f $f ]]; then fail "$name" "missing ($f)"; bad_files=$((bad_files + 1)); continue; fi

    # Plain PCM header: RIFF/WAVE, a 16-byte fmt chunk of format 1, mono,
    # 44100 Hz, 16 bits. WAVE_FORMAT_EXTENSIBLE (0xFFFE) is not accepted.
    if [[ $(tag "$f" 0) != RIFF || $(tag "$f" 8) != WAVE || $(tag "$f" 12) != "fmt " ]]; then
        fail "$name" "not a RIFF WAVE file with fmt first"; bad_files=$((bad_files + 1)); continue
    fi
    fmt="$(u32 "$f" 16)/$(u16 "$f" 20)/$(u16 "$f" 22)/$(u32 "$f" 24)/$(u16 "$f" 34)"
    if [[ $fmt != "16/1/1/44100/16" ]]; then
        fail "$name" "format size/tag/channels/rate/bits = $fmt, want 16/1/1/44100/16"; bad_files=$((bad_files + 1)); continue
    fi
    if ! sox "$f" -n stat >/dev/null 2>&1; then fail "$name" "sox cannot decode it"; bad_files=$((bad_files + 1)); continue; fi

    dur=$(sox --i -D "$f")
    rest=$(sox "$f" -n silence 1 0.001 "$LEAD_THRESHOLD" stat 2>&1 | awk '/^Length/{print $3}')
    peak=$(sox "$f" -n stat 2>&1 | awk '/^Maximum amplitude/{a=$3} /^Minimum amplitude/{b=-$3} END{print (a>b?a:b)}')
    rms=$(sox "$f" -n stat 2>&1 | awk '/^RMS     amplitude/{print $3}')
    read -r lead peak_db rms_db active_db ok_len ok_lead ok_peak < <(python3 - "$dur" "${rest:-0}" "$peak" "$rms" \
        "$limit" "$MARGIN" "$LEAD_MAX" "$PEAK_MIN_DB" "$PEAK_MAX_DB" "$kind" "$f" <<'PY'
import array, math, subprocess, sys
dur, rest, peak, rms, limit, margin, lead_max, pmin, pmax = map(float, sys.argv[1:10])
kind, path = sys.argv[10], sys.argv[11]
lead = dur - rest
db = lambda x: 20 * math.log10(max(x, 1e-9))
# Active level: mean power of the 10 ms frames within 30 dB of the loudest,
# so a stop closure inside a word does not count as quietness.
raw = subprocess.run(["sox", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-"],
                     check=True, capture_output=True).stdout
a = array.array("f"); a.frombytes(raw)
fr = 441
ms = [sum(v * v for v in a[i:i + fr]) / fr for i in range(0, len(a) - fr + 1, fr)] or [0.0]
kept = [m for m in ms if m >= max(ms) * 1e-3]
active = 10 * math.log10(max(sum(kept) / len(kept), 1e-18))
ok_len = dur <= limit - margin and dur > 0.02
ok_lead = rest > 0 and lead <= lead_max
ok_peak = (pmin <= db(peak) <= pmax) if kind == "speech" else db(peak) <= pmax
print(f"{lead*1000:.1f} {db(peak):.2f} {db(rms):.2f} {active:.2f} {int(ok_len)} {int(ok_lead)} {int(ok_peak)}")
PY
)
    status=ok
    [[ $ok_len == 1 ]] || { fail "$name" "length ${dur}s, must be <= ${limit}s - ${MARGIN}s"; status=bad; }
    [[ $ok_lead == 1 ]] || { fail "$name" "leading silence ${lead} ms > $(python3 -c "print($LEAD_MAX*1000)") ms"; status=bad; }
    [[ $ok_peak == 1 ]] || { fail "$name" "peak ${peak_db} dBFS outside the levelled range"; status=bad; }
    [[ $status == ok ]] || bad_files=$((bad_files + 1))
    printf '%-4s %-26s len %.3f/%.2f s  lead %5.1f ms  peak %6.2f dBFS  rms %6.2f  active %6.2f dBFS\n' \
        "$status" "$name" "$dur" "$limit" "$lead" "$peak_db" "$rms_db" "$active_db"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$dur" "$limit" "$lead" "$peak_db" "$rms_db" "$active_db" >>"$stats"
done <<<"$table"

python3 - "$stats" <<'PY'
import sys
rows = [l.split("\t") for l in open(sys.argv[1]).read().splitlines()]
sp = [r for r in rows if r[0] == "speech"]
if sp:
    slack = [float(r[2]) - float(r[1]) for r in sp]
    lead = [float(r[3]) for r in sp]
    pk = [float(r[4]) for r in sp]
    rms = [float(r[5]) for r in sp]
    act = [float(r[6]) for r in sp]
    sd = lambda v: (sum((x - sum(v) / len(v)) ** 2 for x in v) / len(v)) ** 0.5
    print(f"speech: {len(sp)} clips; slack under limit {min(slack)*1000:.0f}..{max(slack)*1000:.0f} ms; "
          f"lead {min(lead):.1f}..{max(lead):.1f} ms; peak {min(pk):.2f}..{max(pk):.2f} dBFS")
    print(f"speech: rms {min(rms):.1f}..{max(rms):.1f} dBFS (spread {max(rms)-min(rms):.1f} dB); "
          f"active level {min(act):.1f}..{max(act):.1f} dBFS (spread {max(act)-min(act):.1f} dB, sd {sd(act):.2f} dB)")
PY
echo "$((checked - bad_files)) passed, $bad_files failed"
[[ $fails -eq 0 ]]
