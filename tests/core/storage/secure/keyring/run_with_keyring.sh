#!/bin/sh
# Runs the given program inside its own D-Bus session with an unlocked
# gnome-keyring serving the Secret Service, in a throw-away home, so that no
# real keyring is touched. The program learns the home from QIRO_KEYRING_HOME.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT INT TERM
export HOME="$home"
export XDG_DATA_HOME="$home/.local/share"
export XDG_CONFIG_HOME="$home/.config"
export XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QIRO_KEYRING_HOME="$home"
dbus-run-session -- sh -c '
  printf %s qiro | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
  exec "$@"' sh "$@"
