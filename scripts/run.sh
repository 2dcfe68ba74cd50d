#!/usr/bin/env bash
# Starts the local operations server (the `local` environment) and the desktop app.
# Without a display the app runs under Xvfb, and this script says so.
set -euo pipefail
cd "$(dirname "$0")/.."

port=${LOCAL_SERVER_PORT:-7300}
server_pid=""
xvfb_pid=""
cleanup() {
  # The server runs as npm → sh → node in a process group of its own: end all of it.
  [ -z "$server_pid" ] || kill -- "-$server_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if [ -f tools/local-server/package.json ]; then
  log=$(mktemp -t quorvel-local-server.XXXXXX.log)
  (cd tools/local-server && LOCAL_SERVER_PORT=$port exec setsid npm start --silent) >"$log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    grep -q '^listening on ' "$log" && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$log"; echo "the local server did not start"; exit 1; }
    sleep 0.2
  done
  cat "$log"
  # The desktop app reads each environment's API address from this file at start.
  config_dir=${XDG_CONFIG_HOME:-$HOME/.config}/quorvel
  mkdir -p "$config_dir"
  node -e '
    const fs = require("fs");
    const [file, address] = process.argv.slice(1);
    let environments = {};
    try { environments = JSON.parse(fs.readFileSync(file, "utf8")); } catch {}
    environments.local = address;
    fs.writeFileSync(file, JSON.stringify(environments, null, 2) + "\n");
  ' "$config_dir/environments.json" "http://127.0.0.1:$port/"
  echo "local environment: http://127.0.0.1:$port/ (written to $config_dir/environments.json)"
fi

if [ -z "${DISPLAY:-}" ]; then
  Xvfb :77 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:77
  sleep 0.5
  echo "No display found: the app runs under Xvfb on $DISPLAY (screenshot: DISPLAY=$DISPLAY import -window root shot.png)."
fi

echo "starting build/quorvel"
build/quorvel
