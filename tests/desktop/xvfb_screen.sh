# Sourced by the desktop tests: start_xvfb WIDTHxHEIGHT LOG [XVFB OPTIONS...] starts Xvfb on a
# display number it picks itself (-displayfd: the server takes the first free one under its own
# lock, so tests started side by side never share a server), waits until it says it is ready,
# and exports DISPLAY; its pid is in $xvfb.
start_xvfb() {
  local size=$1 log=$2 numfile display
  shift 2
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$numfile" >"$log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do
    [ -s "$numfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  display=$(tr -dc 0-9 <"$numfile")
  rm -f "$numfile"
  [ -n "$display" ] || { echo "$(basename "$0"): Xvfb did not start (see $log)" >&2; exit 1; }
  export DISPLAY=":$display"
}
