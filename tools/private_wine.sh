# Sourced by the tools that run the game under Wine outside the tests
# (start_time.sh, frame_rate.sh). private_wine PREFIX WORK: a Wine prefix of
# the tool's own (made on first use), sound discarded, a private Xvfb
# (800x600x24) on a free display as DISPLAY, stopped with Wine on exit, and
# Wine's own services started once in WORK/game, outside any measured run.
private_wine() {
  export WINEPREFIX="$1" WINEDEBUG=-all
  local work=$2 display="" i
  echo 'pcm.!default { type null }' > "$work/alsa.conf"
  export ALSA_CONFIG_PATH="$work/alsa.conf"
  [ -d "$WINEPREFIX/drive_c" ] || { DISPLAY= wineboot -i >/dev/null 2>&1; wineserver -w; }

  exec 3> "$work/display.txt"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
  private_xvfb=$!
  exec 3>&-
  trap 'wineserver -k 2>/dev/null || true; kill $private_xvfb 2>/dev/null || true; wait $private_xvfb 2>/dev/null || true' EXIT
  for i in $(seq 50); do
    display=$(head -n1 "$work/display.txt" 2>/dev/null || true)
    [ -n "$display" ] && break
    sleep 0.1
  done
  export DISPLAY=":$display"
  wineserver -p 60
  ( cd "$work/game" && timeout 60 wine cmd /c exit ) >/dev/null 2>&1 || true
}
