#!/usr/bin/env bash
# The running program: its window, frames, the console on F8, a clean exit
# that leaves the settings file, and a second run with no sound device.
source "$(dirname "$0")/harness.sh"

# Each run starts "_error.txt" afresh with its first report.
ERRORS="$VX_GAME/_error.txt"
reports() { cat "$ERRORS" 2>/dev/null || true; }
settings_files() { find "$WINEPREFIX/drive_c/users" "$HOME" -name settings.stuff 2>/dev/null || true; }

# Pixels of the FPS text's corner that differ between two screenshots.
fps_changed() {
  convert "$1" -crop 200x40+0+0 +repage "$VX_OUT/fps1.png"
  convert "$2" -crop 200x40+0+0 +repage "$VX_OUT/fps2.png"
  compare -metric AE "$VX_OUT/fps1.png" "$VX_OUT/fps2.png" null: 2>&1 || true
}

# The frame-rate text (0xdddddd, top left) over the battle's sky; a change of it.
fps_text() { vx_count_colour "$1" 0 0 200 40 221 221 221 15%; }
battle_with_text() { [ "$(fps_text "$1")" -gt 20 ] && vx_console_closed "$1"; }
fps_moved() { [ "$(fps_changed "$2" "$1")" -gt 0 ]; }

# Regions of the console: the reply lines above the input line, and the input line.
output_pixels() { vx_count_colour "$1" 0 100 770 125 "$2" "$3" "$4" 12%; }
input_pixels() { vx_count_colour "$1" 30 229 500 26 255 255 255 8%; }
output_shown() { [ "$(output_pixels "$@")" -gt 30 ]; }
input_shown() { [ "$(input_pixels "$1")" -gt 30 ]; }

# The console's own reply lines in a screenshot: of the pixels its echo and
# its reply lit while it was open (in $open, where its pane hides the
# battle), those lit alike in SHOT. The battle can show any colour, also
# in the reply area (its wireframe lines do), but not in the lines' shapes.
open=""
alike() {
  vx_mask_ops "$3" "$4" "$5" 12%
  convert \( "$1" -crop 770x125+0+100 +repage "${VX_MASK[@]}" \) \( "$2" -crop 770x125+0+100 +repage "${VX_MASK[@]}" \) \
    -compose multiply -composite -format '%[fx:int(mean*w*h+0.5)]' info:
}
lines_shown() { echo $(( $(alike "$1" "$open" 76 76 204) + $(alike "$1" "$open" 221 221 221) )); }
# Closed: under a quarter of them lit.
lines_gone() { [ $(( 4 * $(lines_shown "$1") )) -lt "$lines" ]; }

vx_start
settings_files | xargs -r rm -f
rm -f "$ERRORS"

vx_run_bg 300 "$VEXMOOR_INSTALL_DIR/vexmoor_gl.exe"
vx_wait_window "Vexmoor Game" 90
geometry=$(xdotool getwindowgeometry "$VX_WID" | grep Geometry | awk '{print $2}')
[ "$geometry" = 800x600 ] || vx_fail "window is $geometry, not 800x600"

vx_wait_for frames_a "the battle's sky under the frame-rate text" 120 battle_with_text
a=$VX_SHOT
vx_wait_for frames_b "a change of the frame-rate text" 60 fps_moved "$a"
vx_log "frame-rate text: $(fps_text "$a") pixels, $(fps_changed "$a" "$VX_SHOT") changed between screenshots"

# F8 opens the console: typed text shows on its input line.
vx_hold_until F8 console_open "the console after F8" 60 vx_console_open
vx_type "enable wireframe"
vx_wait_for console_typed "the typed text on the console's input line" 60 input_shown
typed=$(input_pixels "$VX_SHOT")

# Enter runs it: the command is echoed in the reply lines.
vx_focus; xdotool key Return
vx_wait_for console_enable "the echo of enable wireframe" 60 output_shown 76 76 204
echoed=$(output_pixels "$VX_SHOT" 76 76 204)
vx_type "check wireframe"
vx_focus; xdotool key Return
vx_wait_for console_check "the reply to check wireframe" 60 output_shown 221 221 221
replied=$(output_pixels "$VX_SHOT" 221 221 221)
open=$VX_SHOT
lines=$(lines_shown "$open")
vx_log "console: typed $typed, echo $echoed, reply $replied pixels"

# F8 closes it: its reply lines are gone, in the battle's wireframe.
vx_hold_until F8 console_closed "the console closed after F8" 60 vx_console_closed
closed=$VX_SHOT
left=$(lines_shown "$closed")
vx_log "closed console: $left of its $lines line pixels lit alike"
lines_gone "$closed" || vx_fail "F8 did not close the console ($left of $lines pixels of its lines)"
# Lines of the battle across the reply area, in the echo's and the reply's
# colours, are no console; the console's lines over the battle are.
vx_colour_mask "$open" 76 76 204 12% "$VX_OUT/echo_mask.png"
vx_colour_mask "$open" 221 221 221 12% "$VX_OUT/reply_mask.png"
convert "$closed" -stroke "rgb(76,76,204)" -draw "line 0,100 769,224" -draw "line 0,224 769,100" \
  -draw "line 0,152 769,152" -stroke "rgb(221,221,221)" -draw "line 0,130 769,190" -draw "line 0,168 769,168" \
  "$VX_OUT/battle_lines.png"
lines_gone "$VX_OUT/battle_lines.png" || vx_fail "the battle's lines in the reply area pass for the console's"
convert "$closed" "$open" \( "$VX_OUT/echo_mask.png" "$VX_OUT/reply_mask.png" -compose lighten -composite \) \
  -compose over -composite "$VX_OUT/console_lines.png"
! lines_gone "$VX_OUT/console_lines.png" || vx_fail "the console's lines over the battle pass for a closed console"

# Typing while it is closed reaches nothing: opened again, its input line is empty.
cp "$closed" "$VX_OUT/before_typing.png"
vx_type "abc"
vx_wait_for typed_closed "a frame after typing" 60 fps_moved "$VX_OUT/before_typing.png"
vx_hold_until F8 console_reopened "the console opened again after F8" 60 vx_console_open
typed=$(input_pixels "$VX_SHOT")
shown=$(lines_shown "$VX_SHOT")
vx_log "reopened console: input line $typed pixels, $shown of $lines line pixels lit alike"
[ "$typed" -eq 0 ] || vx_fail "typing while the console was closed reached its input line ($typed pixels)"
! lines_gone "$VX_SHOT" || vx_fail "the reopened console's lines pass for a closed console"

vx_close   # finds the window by its class, "VexmoorWindow"
vx_wait_exit 30 || vx_fail "the program did not end within 30 s of closing its window"
[ "$VX_RC" = 0 ] || vx_fail "exit code $VX_RC after closing the window"
file=$(settings_files | head -n1)
[ -n "$file" ] || vx_fail "no settings.stuff after a normal end"
[ "$(stat -c %s "$file")" = 8 ] || vx_fail "settings.stuff is not 8 bytes"
# The per-user folder is "Korrins" under the user's Documents folder (which
# this Wine maps to HOME).
case "$file" in
  "$HOME/Korrins/settings.stuff"|*/Documents/Korrins/settings.stuff) ;;
  *) vx_fail "settings.stuff is not in Documents\\Korrins: $file" ;;
esac
vx_log "settings: $file"
if grep -q "SoundManager::Init" <<<"$(reports)"; then
  vx_fail "sound did not start on the null ALSA device: $(reports)"
fi

# No sound device at all: the program reports it and runs silent.
rm -f "$ERRORS"
export WINEDLLOVERRIDES="winealsa.drv=d;winepulse.drv=d;wineoss.drv=d"
vx_run_bg 300 "$VEXMOOR_INSTALL_DIR/vexmoor_gl.exe"
vx_wait_window "Vexmoor Game" 90
vx_wait_for silent_a "the frame-rate text without a sound device" 120 battle_with_text
vx_wait_for silent_b "frames without a sound device" 60 fps_moved "$VX_SHOT"
vx_close   # finds the window by its class, "VexmoorWindow"
vx_wait_exit 30 || vx_fail "the silent program did not end within 30 s"
[ "$VX_RC" = 0 ] || vx_fail "exit code $VX_RC without a sound device"
grep -q "SoundManager::Init()-Unable to create sound object" <<<"$(reports)" ||
  vx_fail "the missing sound device was not reported"
vx_log "passed"
