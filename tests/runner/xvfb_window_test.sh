#!/usr/bin/env bash
# The main window under a real X server: titled "Qiro", 1280x720 at (10,10),
# shown only once drawn; exit code 0 when closed, 1 (and no window) without
# the application library; its private files in the application data folder,
# those of an earlier build moved there from Documents; a second start on the
# same data leaves the first one alone, asks it for its window and exits 0
# without a window or a look at the boxes, also from another runtime folder,
# while a second home in the same session opens its own; without a display,
# one sentence and exit code 1.
set -euo pipefail
bundle="$1"
if [[ -z "${INSIDE_XVFB:-}" ]]; then
  export INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

fail() { echo "FAIL: $*" >&2; exit 1; }

# Every start with a home of its own: none touches the files of the home
# the tests run in.
# own_home HOME: sets `in_own` to the command prefix that runs in HOME.
own_home() {
  mkdir -p -m 700 "$1/run"
  in_own=(env HOME="$1" XDG_DATA_HOME="$1/.local/share" XDG_CONFIG_HOME="$1/.config"
          XDG_CACHE_HOME="$1/.cache" XDG_RUNTIME_DIR="$1/run")
}
log="$(mktemp)"
geometry_home="$(mktemp -d)"
own_home "$geometry_home"
"${in_own[@]}" "$bundle/qiro_app" >"$log" 2>&1 &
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
rm -rf "$geometry_home"

# Without a display (none named, or one that does not answer) and no
# platform asked for: one sentence, exit code 1, not Qt's abort.
dead=":$((4000 + RANDOM % 1000))"
while [[ -e "/tmp/.X11-unix/X${dead#:}" ]]; do dead=":$((4000 + RANDOM % 1000))"; done
for display in unset "$dead"; do
  if [[ $display == unset ]]; then without=(env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY)
  else without=(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display"); fi
  rc=0; timeout 20 "${without[@]}" "$bundle/qiro_app" >"$log" 2>&1 || rc=$?
  [[ $rc -eq 1 ]] || { cat "$log"; fail "exit code $rc with DISPLAY $display"; }
  [[ $(wc -l <"$log") -eq 1 ]] && grep -q '^No display could be opened' "$log" ||
    { cat "$log"; fail "with DISPLAY $display, not the one sentence"; }
done

# Started twice, with a home of its own that an earlier build used: its
# private files in Documents, beside a document of the user's.
home="$(mktemp -d)"
mkdir -m 700 "$home/run"
mkdir -p "$home/Documents"
: >"$home/Documents/receipts.box"
echo "the user's own" >"$home/Documents/letter.odt"
in_home=(env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
         XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run")
data="$home/.local/share/Qiro/Qiro"
first_log="$(mktemp)"
second_log="$(mktemp)"
"${in_home[@]}" "$bundle/qiro_app" >"$first_log" 2>&1 &
first=$!
for _ in $(seq 1 200); do grep -q 'first frame drawn' "$first_log" && break; sleep 0.1; done
grep -q 'first frame drawn' "$first_log" || { cat "$first_log"; fail "first start never drawn"; }
sleep 2  # the first start's boxes are open
[[ "$(ls -A "$home/Documents")" == letter.odt ]] || fail "Documents holds: $(ls -A "$home/Documents")"
[[ -f "$data/receipts.box" && -f "$data/app_cache.box" ]] || fail "the data folder holds: $(ls -A "$data")"
[[ "$(stat -c %a "$data")" == 700 ]] || fail "the data folder is open to others: $(stat -c %a "$data")"
# The first start's boxes.
stored() { (cd "$data" && md5sum -- *.box); }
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
# The same home from another runtime folder: the same data, so "already
# open" all the same (its window cannot be asked for from there).
other_run="$(mktemp -d)"
chmod 700 "$other_run"
rc=0; timeout 20 "${in_home[@]}" XDG_RUNTIME_DIR="$other_run" "$bundle/qiro_app" >"$second_log" 2>&1 || rc=$?
[[ $rc -eq 0 ]] || { cat "$second_log"; fail "start from another runtime folder: exit code $rc"; }
grep -q 'Qiro is already open' "$second_log" || { cat "$second_log"; fail "another runtime folder: not told"; }
grep -q 'first frame drawn' "$second_log" && fail "another runtime folder: a window of its own"
rm -rf "$other_run"
# A second home in the same session (the same runtime folder): its own data,
# so its own Qiro, beside the first.
home2="$(mktemp -d)"
"${in_home[@]}" HOME="$home2" XDG_DATA_HOME="$home2/.local/share" XDG_CONFIG_HOME="$home2/.config" \
  XDG_CACHE_HOME="$home2/.cache" "$bundle/qiro_app" >"$second_log" 2>&1 &
second=$!
for _ in $(seq 1 200); do grep -q 'first frame drawn' "$second_log" && break; sleep 0.1; done
grep -q 'first frame drawn' "$second_log" || { cat "$second_log"; fail "a second home never drew its window"; }
grep -q 'already open' "$second_log" && { cat "$second_log"; fail "a second home was refused"; }
[[ $(grep -c 'a second start asked for the window' "$first_log") -eq 1 ]] || fail "the second home raised the first"
kill -TERM "$second"
rc=0; wait "$second" || rc=$?
[[ $rc -eq 0 ]] || fail "second home: exit code $rc after close"
rm -rf "$home2"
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
broken_home="$(mktemp -d)"
own_home "$broken_home"
rc=0; "${in_own[@]}" "$broken/qiro_app" >"$log" 2>&1 || rc=$?
[[ $rc -eq 1 ]] || fail "exit code $rc without app.so"
if xwininfo -name Qiro >/dev/null 2>&1; then fail "a window is left over"; fi
rm -rf "$broken" "$broken_home" "$log"
echo "xvfb window test passed"
