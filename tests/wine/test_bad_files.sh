#!/usr/bin/env bash
# Bad files as a new user meets them, in a game folder two levels down: "gen"
# is a plain file, so no cache can be written, and the battle display's menu
# file holds random bytes. Each is reported in _error.txt by its file name;
# the battle still runs (without the display's layout) and the program ends
# from the title with exit code 0.
source "$(dirname "$0")/harness.sh"
vx_start

# The game folder's data\ links the installation's, but for a menu folder of
# its own whose regular menu is replaced.
VX_GAME="$VX_OUT/game/Games/Vexmoor"
mkdir -p "$VX_GAME/data/menu"
for entry in "$VEXMOOR_INSTALL_DIR"/data/*; do
  [ "$(basename "$entry")" = menu ] || ln -s "$entry" "$VX_GAME/data/"
done
ln -s "$VEXMOOR_INSTALL_DIR"/data/menu/*.txt "$VX_GAME/data/menu/"
rm "$VX_GAME/data/menu/CGameUI_Regular.txt"
# The same bytes every run; a Ctrl-Z comes before the first line end, which
# a Windows text-mode read would take for the file's end.
awk 'BEGIN { srand(42); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 256) }' \
  > "$VX_GAME/data/menu/CGameUI_Regular.txt"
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
