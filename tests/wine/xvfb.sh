# A private X display (800x600x24, no TCP) for the Wine tests and the tools
# that run the game (tools/play.sh, tools/start_time.sh). Sourced.
#
# The server picks its own display number (-displayfd) and reports it once
# it listens. A number chosen from this machine's /tmp instead can belong to
# a server of another container, chroot or CI job that holds it on the
# shared abstract socket: that server would answer, and get our input.

VX_XVFB_PID=${VX_XVFB_PID:-}

# vx_xvfb_start DIR: starts Xvfb (its log DIR/xvfb.log), exports DISPLAY and
# sets VX_XVFB_PID; false when no display of its own answered. The caller
# stops it with vx_xvfb_stop, also after a failure.
vx_xvfb_start() {
  local said="$1/display.txt" n="" i
  : > "$said"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$said" >"$1/xvfb.log" 2>&1 &
  VX_XVFB_PID=$!
  # Up to a minute: a busy machine can be slow to start a server.
  for i in $(seq 600); do
    read -r n < "$said" && break
    n=""
    kill -0 "$VX_XVFB_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -n "$n" ] && vx_xvfb_own "$n" "$VX_XVFB_PID" || return 1
  export DISPLAY=":$n"
  xdpyinfo >/dev/null 2>&1
}

vx_xvfb_stop() {
  [ -n "$VX_XVFB_PID" ] || return 0
  kill "$VX_XVFB_PID" 2>/dev/null || true
  wait "$VX_XVFB_PID" 2>/dev/null || true
}

# vx_xvfb_own N PID: the display's abstract socket, which clients try first,
# is held by PID (or by no one: clients then use the socket in /tmp).
vx_xvfb_own() {
  local inode
  for inode in $(awk -v name="@/tmp/.X11-unix/X$1" '$NF == name && $6 == "01" { print $7 }' /proc/net/unix); do
    [ -n "$(find "/proc/$2/fd" -lname "socket:\[$inode\]" 2>/dev/null)" ] || return 1
  done
}
