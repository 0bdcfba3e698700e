#!/usr/bin/env bash
# Runs the end-to-end test program: one Xvfb for all, then every test in a
# process of its own, each with a throw-away home and a private D-Bus session
# whose unlocked gnome-keyring serves the secure store. Exit code 1 when any
# test fails. Extra arguments (e.g. --gtest_filter=...) select the tests.
set -euo pipefail
program="$1"
shift
if [[ -z "${INSIDE_XVFB:-}" ]]; then
  export INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24 +extension XTEST" "$0" "$program" "$@"
fi
unset QT_QPA_PLATFORM

mapfile -t tests < <("$program" --gtest_list_tests "$@" | awk '
  /^[^ ]/ { suite = $1; next }
  /^  / { print suite $1 }')
((${#tests[@]})) || { echo "[e2e] no tests selected" >&2; exit 1; }

failed=()
for test in "${tests[@]}"; do
  home="$(mktemp -d)"
  mkdir -p "$home/run" && chmod 700 "$home/run"
  rc=0
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" QIRO_E2E_HOME="$home" \
    dbus-run-session -- sh -c '
      printf %s qiro | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
      exec "$@"' sh "$program" --gtest_filter="$test" || rc=$?
  rm -rf "$home"
  ((rc == 0)) || failed+=("$test")
done
if ((${#failed[@]})); then
  echo "[e2e] failed: ${failed[*]}" >&2
  exit 1
fi
echo "[e2e] ${#tests[@]} tests passed"
