#!/usr/bin/env bash
# A stats set the battle cannot run on is shown in a message box at start-up,
# and the program ends with exit code 1: too few weapon rows; (from a game
# folder two levels down) a rifle row whose ammunition is below its clip,
# which _error.txt names by its file and line; and a soldiers row whose model
# and a weapons row whose image lie outside the game's folder, each named by
# file, line and field.
source "$(dirname "$0")/harness.sh"
vx_start

# stats_folder DIR: the game folder (VX_GAME) DIR, whose data\ links the
# installation's but for a copy of stats\.
stats_folder() {
  VX_GAME=$1
  mkdir -p "$VX_GAME/data/stats"
  local entry
  for entry in "$VEXMOOR_INSTALL_DIR"/data/*; do
    [ "$(basename "$entry")" = stats ] || ln -s "$entry" "$VX_GAME/data/"
  done
  cp "$VEXMOOR_INSTALL_DIR"/data/stats/*.txt "$VX_GAME/data/stats/"
}

# refused SHOT: the program shows its message box (saved as SHOT) and ends
# with exit code 1 once it is answered.
refused() {
  vx_run_bg 300 "$VEXMOOR_INSTALL_DIR/vexmoor_gl.exe"
  vx_wait_window "error" 90
  vx_screenshot "$1" >/dev/null
  # Return until the box is gone: a key that came before the box had the focus is lost.
  local i
  for i in $(seq 9); do
    vx_focus
    xdotool key --window "$VX_WID" Return
    vx_wait_exit 10 && break
  done
  [ -z "$VX_PID" ] || vx_fail "the program did not end after the message"
  [ "$VX_RC" = 1 ] || vx_fail "exit code $VX_RC, expected 1"
}

rm "$VX_GAME/data"
stats_folder "$VX_GAME"
head -n 5 "$VEXMOOR_INSTALL_DIR/data/stats/weapons.txt" > "$VX_GAME/data/stats/weapons.txt"
refused message
grep -q "stats" "$VX_GAME/_error.txt" || vx_fail "_error.txt names no stats problem"

stats_folder "$VX_OUT/game/Games/Vexmoor"
awk -F'\t' -v OFS='\t' '$1 == "Rifle" { $5 = 10 } 1' "$VEXMOOR_INSTALL_DIR/data/stats/weapons.txt" \
  > "$VX_GAME/data/stats/weapons.txt"
refused rifle_message
cat "$VX_GAME/_error.txt"
grep -qF 'data\stats\weapons.txt line 4: ammunition 10 (field 5) is below the clip size 30 (field 4)' \
  "$VX_GAME/_error.txt" || vx_fail "_error.txt does not name the rifle's row"

# The names climb out of data\models\characters\ and data\ui\ to files
# that are there, two folders above the game's.
stats_folder "$VX_OUT/game/Games/Climbing"
cp "$VEXMOOR_INSTALL_DIR/data/models/characters/hero.mbm" "$VX_OUT/game/escaped_hero.mbm"
cp "$VEXMOOR_INSTALL_DIR/data/ui/rifle.png" "$VX_OUT/game/esc_rifle.png"
awk -F'\t' -v OFS='\t' '$1 == "Rifleman" { $2 = "..\\..\\..\\..\\..\\escaped_hero.mbm" } 1' \
  "$VEXMOOR_INSTALL_DIR/data/stats/soldiers.txt" > "$VX_GAME/data/stats/soldiers.txt"
awk -F'\t' -v OFS='\t' '$1 == "Rifle" { $2 = "..\\..\\..\\..\\esc_rifle.png" } 1' \
  "$VEXMOOR_INSTALL_DIR/data/stats/weapons.txt" > "$VX_GAME/data/stats/weapons.txt"
refused climbing_message
cat "$VX_GAME/_error.txt"
grep -qF 'LoadSoldierTypes()-data\stats\soldiers.txt line 4: model "..\..\..\..\..\escaped_hero.mbm" (field 2) is not a file below data\models\characters\' \
  "$VX_GAME/_error.txt" || vx_fail "_error.txt does not name the soldier's model"
grep -qF 'LoadWeaponTypes()-data\stats\weapons.txt line 4: image "..\..\..\..\esc_rifle.png" (field 2) is not a file below data\ui\' \
  "$VX_GAME/_error.txt" || vx_fail "_error.txt does not name the rifle's image"
