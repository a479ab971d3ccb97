#!/usr/bin/env bash
# Bad files as a new user meets them. First, in a game folder two levels
# down: "gen" is a plain file, so no cache can be written, and the battle
# display's menu file holds random bytes. Each is reported in _error.txt by
# its file name; the battle still runs (without the display's layout) and
# the program ends from the title with exit code 0. Then a battle whose
# soldiers' "hold_mg" clip is cut short inside its keys, whose pause menu
# holds random bytes and is opened twice, and without "ui.txt": each fault
# is one line in _error.txt, however often the file is asked for.
source "$(dirname "$0")/harness.sh"
vx_start

# game_folder DIR SUB...: the game folder (VX_GAME) DIR, whose data\ links the
# installation's but for the folders SUB, which hold links to its files, so
# that single files there can be replaced or removed.
game_folder() {
  VX_GAME=$1; shift
  mkdir -p "$VX_GAME/data"
  local entry name
  for entry in "$VEXMOOR_INSTALL_DIR"/data/*; do
    name=$(basename "$entry")
    if [[ " $* " == *" $name "* ]]; then
      mkdir -p "$VX_GAME/data/$name"
      ln -s "$entry"/* "$VX_GAME/data/$name/"
    else
      ln -s "$entry" "$VX_GAME/data/"
    fi
  done
}
# random_bytes FILE: the same bytes every run; a Ctrl-Z comes before the
# first line end, which a Windows text-mode read would take for the file's end.
random_bytes() {
  rm "$1"
  awk 'BEGIN { srand(42); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 256) }' > "$1"
}

game_folder "$VX_OUT/game/Games/Vexmoor" menu
random_bytes "$VX_GAME/data/menu/CGameUI_Regular.txt"
echo "not a folder" > "$VX_GAME/gen"

vx_run_bg 400 "$VEXMOOR_INSTALL_DIR/vexmoor_gl.exe"
vx_wait_window "Vexmoor Game" 90
vx_battle_to_title
vx_quit_from_title

errors="$VX_GAME/_error.txt"
[ -f "$errors" ] || vx_fail "no _error.txt"
cat "$errors"
reported() { grep -qF -- "$1" "$errors" || vx_fail "_error.txt has no line with: $1"; }
reported 'CMenu::Read()-data\menu\CGameUI_Regular.txt line '
reported 'WriteCollisionModelFile()-cannot write gen\data\collision\'
reported 'WriteBoundingSphereFile()-cannot write gen\data\collision\'
reported 'CTerrain::WriteSegmentCache()-cannot write gen\terrain\'
# However many faults the random bytes hold, their file has at most 20 lines
# and one that counts the rest.
lines=$(grep -cF 'CGameUI_Regular.txt' "$errors" || true)
[ "$lines" -le 21 ] || vx_fail "_error.txt has $lines lines about the random bytes"
[ -f "$VX_GAME/gen" ] || vx_fail "gen is no longer the plain file"

game_folder "$VX_OUT/battle" menu animations dialogue
random_bytes "$VX_GAME/data/menu/CGameUI_Pause.txt"
rm "$VX_GAME/data/animations/hold_mg.txt"
head -n 7 "$VEXMOOR_INSTALL_DIR/data/animations/hold_mg.txt" > "$VX_GAME/data/animations/hold_mg.txt"
rm "$VX_GAME/data/dialogue/ui.txt"

# The display's radar (dark teal, top right) shows in the battle and goes
# while the pause menu is open, whatever that menu holds.
radar_pixels() {
  convert "$1" -crop 130x130+655+15 +repage -fx "(r < 0.25 && g > 0.3 && b > 0.3 && abs(b - g) < 0.15) ? 1 : 0" \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
display_on() { [ "$(vx_sky_pixels "$1")" -gt 4800 ] && [ "$(radar_pixels "$1")" -gt 5000 ]; }
paused() { [ "$(vx_sky_pixels "$1")" -gt 4800 ] && [ "$(radar_pixels "$1")" -lt 100 ]; }

vx_run_bg 400 "$VEXMOOR_INSTALL_DIR/vexmoor_gl.exe"
vx_wait_window "Vexmoor Game" 90
vx_wait_for battle "the battle with its display" 120 display_on
for round in 1 2; do
  vx_hold_until Escape "paused_$round" "the pause menu (round $round)" 60 paused
  vx_hold_until Escape "resumed_$round" "the battle again (round $round)" 60 display_on
done
vx_close
vx_wait_exit 30 || vx_fail "the program did not end after its window was closed"
[ "$VX_RC" = 0 ] || vx_fail "exit code $VX_RC"

errors="$VX_GAME/_error.txt"
[ -f "$errors" ] || vx_fail "no _error.txt"
cat "$errors"
once() {
  local n; n=$(grep -cF -- "$1" "$errors" || true)
  [ "$n" = 1 ] || vx_fail "_error.txt has $n lines with $1, not one"
}
once 'LoadAnimationClip()-malformed data\animations\hold_mg.txt'
once 'CMenu::Read()-data\menu\CGameUI_Pause.txt line '
once 'CUIDialogue::Load()-Unable to open data\dialogue\ui.txt'
