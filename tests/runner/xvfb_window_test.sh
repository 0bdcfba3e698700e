#!/usr/bin/env bash
# The main window under a real X server: titled "Qiro", 1280x720 at (10,10),
# shown only once drawn; exit code 0 when closed, 1 (and no window) without
# the application library.
set -euo pipefail
bundle="$1"
if [[ -z "${INSIDE_XVFB:-}" ]]; then
  export INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

fail() { echo "FAIL: $*" >&2; exit 1; }

log="$(mktemp)"
"$bundle/qiro_app" >"$log" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  info="$(xwininfo -name Qiro 2>/dev/null || true)"
  grep -q 'Map State: IsViewable' <<<"$info" && break
  sleep 0.1
done
grep -q 'Map State: IsViewable' <<<"$info" || { cat "$log"; fail "window never shown"; }
grep -q 'first frame drawn' "$log" || fail "window shown before the first frame"
grep -q 'Absolute upper-left X:  10$' <<<"$info" || fail "x: $info"
grep -q 'Absolute upper-left Y:  10$' <<<"$info" || fail "y: $info"
grep -q 'Width: 1280$' <<<"$info" || fail "width: $info"
grep -q 'Height: 720$' <<<"$info" || fail "height: $info"
kill -TERM "$pid"
rc=0; wait "$pid" || rc=$?
[[ $rc -eq 0 ]] || fail "exit code $rc after close"

broken="$(mktemp -d)"
cp -r "$bundle/." "$broken/"
rm "$broken/data/app.so"
rc=0; "$broken/qiro_app" >"$log" 2>&1 || rc=$?
[[ $rc -eq 1 ]] || fail "exit code $rc without app.so"
if xwininfo -name Qiro >/dev/null 2>&1; then fail "a window is left over"; fi
rm -rf "$broken" "$log"
echo "xvfb window test passed"
