#!/usr/bin/env bash
# The harness drives a display of its own. An X server that this machine's
# /tmp does not show (as one of another container, chroot or CI job) holds
# the first display number a new server would try, on the shared abstract
# socket: the harness neither takes that number nor mistakes that server
# for its own.
source "$(dirname "$0")/harness.sh"

# The hidden server: 640x480, so it tells itself from the harness's; its
# socket file is removed from /tmp (with -displayfd it writes no lock file).
# Bounded, should the test end before it could stop the server.
timeout 300 Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$VX_OUT/hidden.txt" >"$VX_OUT/hidden.log" 2>&1 &
hidden_pid=$!
stop_hidden() { kill "$hidden_pid" 2>/dev/null || true; wait "$hidden_pid" 2>/dev/null || true; }
hidden=""
for i in $(seq 600); do
  read -r hidden < "$VX_OUT/hidden.txt" && break
  hidden=""
  kill -0 "$hidden_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$hidden" ] || { stop_hidden; vx_fail "the hidden server did not start"; }
rm -f "/tmp/.X11-unix/X$hidden" "/tmp/.X$hidden-lock"
size() { DISPLAY=$1 xdpyinfo 2>/dev/null | awk '$1 == "dimensions:" { print $2 }'; }
[ "$(size ":$hidden")" = 640x480 ] || { stop_hidden; vx_fail "the hidden server does not answer on :$hidden"; }

vx_start
trap 'rc=$?; stop_hidden; (exit "$rc"); vx_cleanup' EXIT
vx_log "hidden server on :$hidden, the harness's on $DISPLAY"
[ "$DISPLAY" != ":$hidden" ] || vx_fail "the harness took the hidden server's display"
[ "$(size "$DISPLAY")" = 800x600 ] || vx_fail "$DISPLAY is not the harness's own server"
! vx_xvfb_own "$hidden" "$VX_XVFB_PID" || vx_fail "the hidden server's socket passes for the harness's"
vx_log "PASS"
