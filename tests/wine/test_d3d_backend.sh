#!/usr/bin/env bash
# The Direct3D back-end on a real window: the test program checks its own
# read-backs before and after a forced device reset, and its exit run (see
# vx_exit_guard). Then the same packed colours drawn by both programs must
# give the same screen pixels: the OpenGL test draws them at the same places.
source "$(dirname "$0")/harness.sh"
vx_start
vx_run_frame 200 "$VX_TESTS/d3d_backend_test.exe" d3d
d3d=$VX_SHOT
vx_expect_checks caps init second_init_refused buffers_create load_clamped load_mipmapped load_bump made_texture \
                 made_texture_kinds made_opaque_draw made_alpha_draw after_reset_made_opaque_draw \
                 after_reset_made_alpha_draw states_after_failed_scene unfilled_buffer_bound drop_and_unbind_kept \
                 drop_and_unbind empty_chunk_draw \
                 shader_load font_program shipped_stages_clean_or_refused vertex_only_programs_load \
                 fallbacks_load error_text_refused begin_frame default_state scene_already_open clear_sky sprite_top \
                 sprite_bottom sprite_colour_key made_texture_draw bump_draw shader_draw textured_mesh buffers_draw \
                 dynamic_buffer_draw reset_waits reset frame_time_counted after_reset_clear_sky \
                 after_reset_sprite_top after_reset_made_texture_draw after_reset_bump_draw after_reset_shader_draw \
                 after_reset_textured_mesh after_reset_buffers_draw after_reset_dynamic_buffer_draw missing_image \
                 undecodable_image refused_image_size refused_kind failing_shader refused_layout text_draw shutdown
grep -q "^sampling program loaded" "$VX_OUT/stdout.txt" || vx_fail "sampling program never tried"
cp "$VX_OUT/stdout.txt" "$VX_OUT/d3d_stdout.txt"

vx_exit_guard d3d_backend_test.exe

vx_run_frame 200 "$VX_TESTS/gl_backend_test.exe" gl
gl=$VX_SHOT

# Sky, a vertex-buffer quad (cyan), the sprite's two halves, the shaded
# rectangle's red corner and centre, the tinted quad.
close() { local a b i; read -ra a <<<"$1"; read -ra b <<<"$2"
  for i in 0 1 2; do [ $(( a[i] - b[i] )) -le "$3" ] && [ $(( b[i] - a[i] )) -le "$3" ] || return 1; done; }
for point in "300 500" "550 450" "210 130" "210 170" "654 104" "700 150" "440 340"; do
  read -r x y <<<"$point"
  p3=$(vx_pixel "$d3d" "$x" "$y"); pg=$(vx_pixel "$gl" "$x" "$y")
  vx_log "($x,$y) Direct3D $p3, OpenGL $pg"
  close "$p3" "$pg" 12 || vx_fail "the programs differ at ($x,$y): Direct3D $p3, OpenGL $pg"
done
[ "$(vx_pixel "$d3d" 300 500)" = "0 127 204" ] || vx_fail "sky on screen is $(vx_pixel "$d3d" 300 500)"
# The same text in the same place: the boxes of the pixels it changed are
# the same (a mark from the atlas row above once made them differ by one).
read -ra tb3 < <(tr -d "\r" < "$VX_OUT/d3d_stdout.txt" | awk '$1 == "TEXTBOX" { print $2, $3, $4, $5 }')
read -ra tbg < <(tr -d "\r" < "$VX_OUT/stdout.txt" | awk '$1 == "TEXTBOX" { print $2, $3, $4, $5 }')
vx_log "text box: Direct3D ${tb3[*]:-none}, OpenGL ${tbg[*]:-none}"
[ "${#tb3[@]}" = 4 ] && [ "${#tbg[@]}" = 4 ] || vx_fail "a program printed no text box"
for i in 0 1 2 3; do
  [ "${tb3[i]}" = "${tbg[i]}" ] || vx_fail "the text boxes differ"
done
vx_log "PASS"
