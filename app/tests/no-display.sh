#!/bin/sh
# The program without a usable display: exit status 1 and one line that names the display.
# Usage: no-display.sh PROGRAM
program=$1
check() {
  expected=$1
  shift
  out=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$@" "$program" 2>&1 </dev/null)
  status=$?
  lines=$(printf '%s\n' "$out" | wc -l)
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! printf '%s' "$out" | grep -q "$expected"; then
    echo "FAILED: $* -> status $status, $lines lines:"
    printf '%s\n' "$out"
    exit 1
  fi
  echo "ok: $out"
}
check 'DISPLAY' env -u DISPLAY
# A display nothing serves (a local socket name only).
check 'display ":247"' env DISPLAY=:247 XAUTHORITY=/dev/null
