#!/usr/bin/env bash
# The game killed during its first start, while it writes its caches under
# gen\, starts again whole. Each kill comes as soon as gen\ holds a file it
# did not hold before (a write's temporary, or a cache moved into place), so
# it lands inside a write or just after one, wherever the start has got to;
# one round waits for the terrain's cache, the largest. Then a start finds
# gen\ as the kills left it, reaches its battle and writes what is missing,
# and the next start reads every cache back: no cache is reported or written
# again, that start leaves no _error.txt (an earlier start's is gone), and
# no temporary is left in gen\.
source "$(dirname "$0")/harness.sh"
vx_start

GEN="$VX_GAME/gen"
ERRORS="$VX_GAME/_error.txt"
gen_files() { (cd "$VX_GAME" && { find gen -type f 2>/dev/null || true; } | sort); }
temporaries() { gen_files | grep '\.tmp$' || true; }
# Every cache with its size and time of writing.
gen_state() { (cd "$VX_GAME" && { find gen -type f -printf '%p %s %T@\n' 2>/dev/null || true; } | sort); }

# kill_at LABEL PATTERN: starts the game and kills it (wineserver -k ends
# every Windows process of the test at once, as a kill from outside would)
# as soon as gen\ holds a file matching PATTERN that it did not hold before.
kill_at() {
  local before new
  before=$(gen_files)
  vx_run_bg 300 "$VEXMOOR_INSTALL_DIR/vexmoor_gl.exe"
  local looks=0
  while :; do
    new=$(comm -13 <(echo "$before") <(gen_files) | grep -E -- "$2" | head -n1 || true)
    [ -z "$new" ] || break
    vx_alive || { cat "$VX_OUT/stdout.txt"; vx_fail "the game ended by itself before $1"; }
    # A start that has nothing left to write reaches its battle.
    if [ $(( ++looks % 100 )) = 0 ] && vx_battle_on "$(vx_screenshot waiting)"; then new="(the battle)"; break; fi
    sleep 0.01
  done
  wineserver -k 2>/dev/null || true
  vx_wait_exit 60 || vx_fail "the killed game did not end"
  vx_log "killed at $1 ($new): $(gen_files | wc -l) files in gen, temporaries: $(temporaries | tr '\n' ' ')"
}

# start_battle SHOT: the game reaches its battle and ends normally when its
# window is closed.
start_battle() {
  vx_run_bg 300 "$VEXMOOR_INSTALL_DIR/vexmoor_gl.exe"
  vx_wait_window "Vexmoor Game" 90
  vx_wait_for "$1" "the battle after the killed start" 180 vx_battle_on
  vx_close
  vx_wait_exit 60 || vx_fail "the program did not end within 60 s of closing its window"
  [ "$VX_RC" = 0 ] || vx_fail "exit code $VX_RC after closing the window"
}

rm -rf "$GEN" "$ERRORS"
kill_at "the first file" '.'
if [ -z "$(gen_files | grep '\.tSegs$')" ]; then
  kill_at "the terrain cache" '^gen/terrain/'
fi
kill_at "the next file" '.'

start_battle restarted
[ -z "$(temporaries)" ] || vx_fail "temporaries left in gen: $(temporaries)"
if grep -F 'gen\' "$ERRORS" 2>/dev/null; then vx_fail "a cache was reported after the killed starts"; fi
[ -n "$(gen_files | grep '\.tSegs$')" ] || vx_fail "no terrain cache was written"
cached=$(gen_state)

echo "Error: a fault of an earlier start" > "$ERRORS"
start_battle from_caches
[ -z "$(temporaries)" ] || vx_fail "temporaries left in gen: $(temporaries)"
if [ -e "$ERRORS" ]; then cat "$ERRORS"; vx_fail "a start from whole caches left _error.txt"; fi
[ "$(gen_state)" = "$cached" ] || vx_fail "caches were written again: $(diff <(echo "$cached") <(gen_state) | head)"
vx_log "passed: $(echo "$cached" | wc -l) caches read back"
