# Sourced by the desktop tests: start_xvfb WIDTHxHEIGHT LOG [XVFB OPTIONS...] starts Xvfb on a
# display number nobody uses (from 77 up), waits for its socket and exports DISPLAY; its pid is
# in $xvfb.
start_xvfb() {
  local size=$1 log=$2 n display=""
  shift 2
  for n in $(seq 77 160); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
  done
  [ -n "$display" ] || { echo "$(basename "$0"): no free display" >&2; exit 1; }
  Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp "$@" >"$log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  export DISPLAY=":$display"
}
