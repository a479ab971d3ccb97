#!/usr/bin/env bash
# Frame-rate benchmark of both programs under Wine: the first level's battle
# as it starts, played by the OpenGL and the Direct3D program in turn, ROUNDS
# times each, SECONDS of battle a run (after its first two). The rates are
# the game's own frame count and frame time (the frame-rate probes of
# tests/win32, the game with a reader of its frame accounting), printed side
# by side with the ratio of each round and the medians. Usage:
#   tools/frame_rate.sh [ROUNDS] [SECONDS]   (default 3 rounds of 20 s)
# Built programs are taken from build/win and the data from build/install
# (tools/build.sh makes both). Runs in a private Xvfb, a Wine prefix of its own
# (build/wine-bench) and a game folder of its own (build/frame-rate) that
# sees the installation folder's data\. A benchmark, not a test: it checks
# nothing; a busy machine gives lower rates, so compare runs made alike.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
seconds=${2:-20}
probes="$top/build/win/tests"
work="$top/build/frame-rate"
for probe in frame_rate_probe d3d_frame_rate_probe; do
  [ -x "$probes/$probe.exe" ] || { echo "$probes/$probe.exe is missing: run tools/build.sh" >&2; exit 1; }
done
mkdir -p "$work/game" "$work/home"
ln -sfn "$top/build/install/data" "$work/game/data"
export HOME="$work/home"   # the game's settings stay here

source "$top/tools/private_wine.sh"
private_wine "$top/build/wine-bench" "$work"

# run PROBE: one battle; prints its frames per second and the figures.
run() {
  local out="$work/$1.txt" frames secs
  ( cd "$work/game" && timeout -k 5 $(( seconds + 240 )) wine "$probes/$1.exe" "$seconds" ) \
    >"$out" 2>/dev/null || true
  read -r frames secs < <(tr -d '\r' < "$out" | awk '$1 == "FRAMES" { print $2, $4 }')
  if [ -z "${frames:-}" ]; then
    echo "- (no figures: see $out)"
    return
  fi
  awk -v f="$frames" -v s="$secs" 'BEGIN { printf "%.1f (%d frames in %.1f s)\n", f / s, f, s }'
}

gl_rates=() d3d_rates=()
printf '%-7s %-30s %-30s %s\n' round OpenGL Direct3D "OpenGL / Direct3D"
for i in $(seq "$rounds"); do
  gl=$(run frame_rate_probe)
  d3d=$(run d3d_frame_rate_probe)
  gl_rates+=("${gl%% *}") d3d_rates+=("${d3d%% *}")
  ratio=$(awk -v a="${gl%% *}" -v b="${d3d%% *}" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }')
  printf '%-7s %-30s %-30s %s\n' "$i" "$gl" "$d3d" "$ratio"
done

median() { printf '%s\n' "$@" | grep -v '^-$' | sort -g | awk '{ v[NR] = $1 } END {
  if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
gl=$(median "${gl_rates[@]}")
d3d=$(median "${d3d_rates[@]}")
ratio=$(awk -v a="$gl" -v b="$d3d" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }')
printf '%-7s %-30s %-30s %s\n' median "$gl" "$d3d" "$ratio"
echo "frames per second at 800x600; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
