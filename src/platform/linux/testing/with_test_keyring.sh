#!/usr/bin/env bash
# Runs a command with a private session bus and a fresh, unlocked login keyring in a
# throw-away home: the Secret Service as a signed-in desktop user has it.
set -euo pipefail
home=$(mktemp -d -t quorvel-keyring-XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- bash -c '
  printf "test-keyring-password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$@"' keyring "$@"
