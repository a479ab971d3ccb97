# Sourced by the tools that run the game under Wine outside the tests
# (start_time.sh, frame_rate.sh). private_wine PREFIX WORK: a Wine prefix of
# the tool's own (made on first use), sound discarded, a private Xvfb
# (800x600x24, tests/wine/xvfb.sh) as DISPLAY, stopped with Wine on exit, and
# Wine's own services started once in WORK/game, outside any measured run.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/wine/xvfb.sh"

private_wine() {
  export WINEPREFIX="$1" WINEDEBUG=-all
  local work=$2
  echo 'pcm.!default { type null }' > "$work/alsa.conf"
  export ALSA_CONFIG_PATH="$work/alsa.conf"
  [ -d "$WINEPREFIX/drive_c" ] || { DISPLAY= wineboot -i >/dev/null 2>&1; wineserver -w; }

  trap 'wineserver -k 2>/dev/null || true; vx_xvfb_stop' EXIT
  vx_xvfb_start "$work" || { echo "no X display of its own started (see $work/xvfb.log)" >&2; exit 1; }
  wineserver -p 60
  ( cd "$work/game" && timeout 60 wine cmd /c exit ) >/dev/null 2>&1 || true
}
