#!/usr/bin/env bash
# The main window under a real X server: titled "Qiro", 1280x720 at (10,10),
# shown only once drawn; exit code 0 when closed, 1 (and no window) without
# the application library; a second start of the same user leaves the first
# one alone, asks it for its window and exits 0 without a window or a look at
# the boxes.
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

# Started twice, with a home of its own.
home="$(mktemp -d)"
mkdir -m 700 "$home/run"
in_home=(env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
         XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run")
first_log="$(mktemp)"
second_log="$(mktemp)"
"${in_home[@]}" "$bundle/qiro_app" >"$first_log" 2>&1 &
first=$!
for _ in $(seq 1 200); do grep -q 'first frame drawn' "$first_log" && break; sleep 0.1; done
grep -q 'first frame drawn' "$first_log" || { cat "$first_log"; fail "first start never drawn"; }
sleep 2  # the first start's boxes are open
# The first start's boxes (in Documents).
stored() { (cd "$home/Documents" && md5sum -- *.box); }
boxes_before="$(stored)"
windows_before="$(xwininfo -root -tree | grep -c '"Qiro"' || true)"
[[ -n "$boxes_before" ]] || fail "the first start has no boxes"
rc=0; timeout 20 "${in_home[@]}" "$bundle/qiro_app" >"$second_log" 2>&1 || rc=$?
[[ $rc -eq 0 ]] || { cat "$second_log"; fail "second start: exit code $rc"; }
grep -q 'first frame drawn' "$second_log" && fail "second start drew a window of its own"
grep -qi 'storage' "$second_log" && { cat "$second_log"; fail "second start reached the storage"; }
grep -q 'Qiro is already open' "$second_log" || { cat "$second_log"; fail "second start said nothing"; }
grep -q 'a second start asked for the window' "$first_log" || { cat "$first_log"; fail "first start not asked"; }
kill -0 "$first" 2>/dev/null || fail "first start ended"
windows="$(xwininfo -root -tree | grep -c '"Qiro"' || true)"
[[ $windows -eq $windows_before ]] || fail "$windows windows named Qiro, $windows_before before the second start"
boxes_after="$(stored)"
[[ "$boxes_before" == "$boxes_after" ]] || fail "the first start's boxes changed: $(diff <(echo "$boxes_before") <(echo "$boxes_after"))"
kill -TERM "$first"
rc=0; wait "$first" || rc=$?
[[ $rc -eq 0 ]] || fail "first start: exit code $rc after close"
# The lock goes with the process: a later start is the first again.
"${in_home[@]}" "$bundle/qiro_app" >"$first_log" 2>&1 &
first=$!
for _ in $(seq 1 200); do grep -q 'first frame drawn' "$first_log" && break; sleep 0.1; done
grep -q 'first frame drawn' "$first_log" || { cat "$first_log"; fail "a start after the first ended never drew"; }
kill -TERM "$first"
wait "$first" || true
rm -rf "$home" "$first_log" "$second_log"

broken="$(mktemp -d)"
cp -r "$bundle/." "$broken/"
rm "$broken/data/app.so"
rc=0; "$broken/qiro_app" >"$log" 2>&1 || rc=$?
[[ $rc -eq 1 ]] || fail "exit code $rc without app.so"
if xwininfo -name Qiro >/dev/null 2>&1; then fail "a window is left over"; fi
rm -rf "$broken" "$log"
echo "xvfb window test passed"
