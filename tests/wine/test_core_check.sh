#!/usr/bin/env bash
# The core library's Windows bodies (threads, locks, clocks, system information,
# folders, error file, cache replacing) and the shipped stats tables, run under
# Wine; then two copies at once writing and reading one cache.
source "$(dirname "$0")/harness.sh"
vx_start
vx_run_bg 180 "$VX_TESTS/core_check.exe"
vx_end 180
vx_expect_checks thread_suspend thread_wait lock_exclusive lock_reentrant clock windows_version cpu_info \
                 last_error_text folders error_file error_count_line cache_replaced stats

# Two copies of the game writing one cache at once, as two games started
# together would: each runs until done (bounded), then gen\ holds the cache
# and the copies' ready marks, no temporary.
share="$VX_GAME/gen/core_share"
rm -rf "$share"
copies=()
for copy in 0 1; do
  ( cd "$VX_GAME" && exec timeout -k 5 180 wine "$VX_TESTS/core_check.exe" share $copy ) \
    >"$VX_OUT/share$copy.txt" 2>"$VX_OUT/share$copy.err" &
  copies+=($!)
done
wait "${copies[@]}" || true
for copy in 0 1; do
  cat "$VX_OUT/share$copy.txt"
  grep -q "^CHECK cache_shared OK" "$VX_OUT/share$copy.txt" || vx_fail "copy $copy: the shared cache was missing or cut short"
done
left=$(cd "$share" && ls | grep -v -x -e cache.bin -e ready0 -e ready1 || true)
[ -z "$left" ] || vx_fail "files left beside the shared cache: $left"
