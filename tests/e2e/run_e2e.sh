#!/usr/bin/env bash
# Runs the end-to-end test program: every test in a process of its own, each
# with a throw-away home and a private D-Bus session whose unlocked
# gnome-keyring serves the secure store. The tests are dealt out to up to
# four shards that run side by side, each on an Xvfb of its own (a test's
# real clicks and keys reach only its own screen). Exit code 1 when any test
# fails. Extra arguments (e.g. --gtest_filter=...) select the tests.
set -euo pipefail
listing=0
if [[ "${1:-}" == --list ]]; then
  listing=1
  shift
fi
program="$1"
shift
xvfb=(xvfb-run -a -s "-screen 0 1600x1000x24 +extension XTEST")
list_tests() {
  "$program" --gtest_list_tests "$@" | awk '
    /^[^ ]/ { suite = $1; next }
    /^  / { print suite $1 }'
}

if ((listing)); then
  list_tests "$@"
  exit 0
fi
if [[ -z "${INSIDE_XVFB:-}" ]]; then
  export INSIDE_XVFB=1
  # The program opens the X display before it lists its tests.
  mapfile -t tests < <("${xvfb[@]}" "$0" --list "$program" "$@")
  ((${#tests[@]})) || { echo "[e2e] no tests selected" >&2; exit 1; }
  # Four shards whatever the cores: a test spends most of its time waiting
  # for the window and the backend, not computing, so even two cores keep
  # four busy.
  shards=4
  if ((shards > ${#tests[@]})); then shards=${#tests[@]}; fi
  logs="$(mktemp -d)"
  pids=()
  for ((s = 0; s < shards; s++)); do
    filter=""
    for ((i = s; i < ${#tests[@]}; i += shards)); do filter+="${filter:+:}${tests[i]}"; done
    "${xvfb[@]}" "$0" "$program" --gtest_filter="$filter" > "$logs/$s.log" 2>&1 &
    pids+=($!)
    sleep 2  # xvfb-run -a picks a free display: one shard at a time
  done
  rc=0
  for ((s = 0; s < shards; s++)); do
    wait "${pids[s]}" || rc=1
    cat "$logs/$s.log"
  done
  if ((rc)); then
    # The failures' summaries last, where a cut log still shows them.
    grep -h "^\[e2e\] " "$logs"/*.log | grep -v "tests passed" >&2 || true
    rm -rf "$logs"
    exit 1
  fi
  rm -rf "$logs"
  echo "[e2e] ${#tests[@]} tests passed in $shards shards"
  exit 0
fi
unset QT_QPA_PLATFORM

mapfile -t tests < <(list_tests "$@")
((${#tests[@]})) || { echo "[e2e] no tests selected" >&2; exit 1; }

# A crash's stack as the program printed it ("lib.so(symbol+0x1f) [0x...]"
# or "lib.so(+0x1f) [0x...]"), with each frame of a library or program
# named by function, file and line where its debug information tells.
symbolize() {
  local line object offset
  while IFS= read -r line; do
    if [[ "$line" =~ ^([^\ \(]+)\(\+(0x[0-9a-f]+)\) ]] && command -v addr2line >/dev/null; then
      object="${BASH_REMATCH[1]}"
      offset="${BASH_REMATCH[2]}"
      echo "$line -> $(addr2line -Cfpie "$object" "$offset" 2>/dev/null | head -n 1)"
    else
      echo "$line"
    fi
  done | { command -v c++filt >/dev/null && c++filt || cat; }
}

# Qt Quick draws with its software renderer here: on Xvfb, OpenGL is Mesa's
# llvmpipe, which rasterises every frame whole on the CPU and took four times
# the CPU of everything else a test does, so that on two cores the tests
# waited for frames. The tests below stay on OpenGL to keep the path the
# desktop takes covered: first use to the dashboard, a sale, the charts. A
# QT_QUICK_BACKEND given by the caller holds for every test.
opengl_tests=" SignUpWindowTest.ANewOwnerSignsUpToTheDashboardAndSignsInWithTheNewPin
  DashboardWindowTest.TheOwnerSeesTheSeededFiguresAndReachesSettingsFromMoreOnANarrowWindow
  SalesWindowTest.ASaleIsMadeSharedAndRefunded
  AnalyticsWindowTest.TheOwnerReadsTheReportsAndFallsBackToTheDevicesFigures "
renderer() {
  if [[ -n "${QT_QUICK_BACKEND+set}" ]]; then
    echo "$QT_QUICK_BACKEND"
  elif [[ "$opengl_tests" == *[[:space:]]"$1"[[:space:]]* ]]; then
    echo ""
  else
    echo software
  fi
}

failed=()
summary="$(mktemp)"
for test in "${tests[@]}"; do
  home="$(mktemp -d)"
  mkdir -p "$home/run" && chmod 700 "$home/run"
  rc=0
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" QIRO_E2E_HOME="$home" \
  QT_QUICK_BACKEND="$(renderer "$test")" \
    dbus-run-session -- sh -c '
      printf %s qiro | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
      exec "$@"' sh "$program" --gtest_filter="$test" > "$home/output.log" 2>&1 || rc=$?
  cat "$home/output.log"
  if ((rc != 0)); then
    failed+=("$test")
    # What failed, kept for the summary at the end of the run: the checks'
    # messages; a crash's stack with the lines before it; else (a sanitizer
    # report, a hang) the test's last lines.
    {
      echo "[e2e] ---- $test (exit code $rc)"
      if grep -q -E "Failure$" "$home/output.log"; then
        grep -A4 -E "Failure$" "$home/output.log" | head -n 60
      elif grep -q "^\[e2e\] crashed" "$home/output.log"; then
        grep -B12 -A64 "^\[e2e\] crashed" "$home/output.log" | symbolize
      else
        tail -n 25 "$home/output.log"
      fi | sed 's/^/[e2e] | /'
    } >> "$summary"
  fi
  rm -rf "$home"
done
if ((${#failed[@]})); then
  cat "$summary" >&2
  echo "[e2e] failed: ${failed[*]}" >&2
  rm -f "$summary"
  exit 1
fi
rm -f "$summary"
echo "[e2e] ${#tests[@]} tests passed"
