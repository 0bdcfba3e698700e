#!/usr/bin/env bash
# Runs the cross-built Windows host's tests under Wine, in a throw-away Wine
# prefix, on a headless X server of its own:
#   tests/win32_window_test.exe   Win32Window and the text conversion
#   tests/host_run_test.exe       qiro_app.exe against the stand-in engine,
#                                 and against a host that logs nothing (it
#                                 must report the failures and its summary)
# Usage: run_wine_tests.sh <build-windows folder>   (scripts/build-windows --test)
set -euo pipefail
build="$(cd "$1" && pwd)"

if [[ -z "${INSIDE_XVFB:-}" ]]; then
  export INSIDE_XVFB=1
  # Large enough for the main window at 150 %: Windows keeps a new window
  # within the screen's size.
  exec xvfb-run -a -s "-screen 0 2560x1600x24" "$0" "$@"
fi

scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/prefix" WINEARCH=win64 WINEDEBUG=-all
# No .NET or HTML engine: the prefix is made without asking for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

start=$SECONDS
# One server for the whole run, kept between the programs (and ending by
# itself a minute after the last one, should this script be stopped).
mkdir -p "$WINEPREFIX"
wineserver -p60
wineboot -i >"$scratch/wineboot.log" 2>&1 || { cat "$scratch/wineboot.log"; exit 1; }
echo "[wine] prefix ready in $((SECONDS - start)) s"

status=0
run() {
  local t=$SECONDS
  echo "[wine] $*"
  wine "$@" || status=1
  echo "[wine] $(basename "$1") took $((SECONDS - t)) s"
}
run "$build/tests/win32_window_test.exe"
run "$build/tests/host_run_test.exe" "Z:${build//\//\\}\\bundle"

# The same checks against a bundle whose host starts no engine.
silent="$scratch/silent"
cp -r "$build/bundle" "$silent"
cp "$build/tests/silent_host.exe" "$silent/qiro_app.exe"
echo "[wine] host_run_test.exe against a host that logs nothing"
rc=0
wine "$build/tests/host_run_test.exe" "Z:${silent//\//\\}" >"$scratch/silent.log" 2>&1 || rc=$?
if ((rc != 1)) || ! grep -q "the host logged nothing" "$scratch/silent.log" ||
   ! tail -n 1 "$scratch/silent.log" | grep -Eq "^[0-9]+ passed, [1-9][0-9]* failed"; then
  cat "$scratch/silent.log"
  echo "FAIL: against a silent host, host_run_test.exe exited $rc without reporting it in its summary"
  status=1
fi
echo "[wine] all in $((SECONDS - start)) s"
exit "$status"
