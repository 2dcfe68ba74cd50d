#!/usr/bin/env bash
# Starts the local operations server (the `local` environment) and the desktop app
# built in BUILD_DIR (default build/). Without a display the app runs under Xvfb, and
# this script says so. If the server does not start, the app does not either.
set -euo pipefail
cd "$(dirname "$0")/.."

app=${BUILD_DIR:-build}/quorvel
[ -x "$app" ] || { echo "$app is missing: run make build first"; exit 1; }
port=${LOCAL_SERVER_PORT:-7300}
support_port=${LOCAL_SERVER_SUPPORT_PORT:-7301}
# The first start creates and fills the demo database, which takes a while on a slow machine.
start_timeout=${LOCAL_SERVER_START_TIMEOUT:-60}
server_pid=""
xvfb_pid=""
cleanup() {
  # The server runs as npm → sh → node in a process group of its own: end all of it.
  [ -z "$server_pid" ] || kill -- "-$server_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

log=$(mktemp -t quorvel-local-server.XXXXXX.log)
(cd tools/local-server && LOCAL_SERVER_PORT=$port LOCAL_SERVER_SUPPORT_PORT=$support_port exec setsid npm start --silent) >"$log" 2>&1 &
server_pid=$!
deadline=$((SECONDS + start_timeout))
until grep -q '^listening on ' "$log"; do
  if ! kill -0 "$server_pid" 2>/dev/null; then
    cat "$log"
    echo "The local server did not start (it exited; its output is above): the app is not started."
    exit 1
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    cat "$log"
    echo "The local server did not start within ${start_timeout} s (its output is above and in $log):" \
      "the app is not started. LOCAL_SERVER_START_TIMEOUT gives it longer."
    exit 1
  fi
  sleep 0.2
done
cat "$log"
# The desktop app reads each environment's API address and the support server's from this
# file at start, and opens on the default environment while the user has not chosen one.
config_dir=${XDG_CONFIG_HOME:-$HOME/.config}/quorvel
mkdir -p "$config_dir"
node -e '
  const fs = require("fs");
  const [file, address, support] = process.argv.slice(1);
  let environments = {};
  try { environments = JSON.parse(fs.readFileSync(file, "utf8")); } catch {}
  environments.local = address;
  environments.default = "local";
  environments.support = support;
  fs.writeFileSync(file, JSON.stringify(environments, null, 2) + "\n");
' "$config_dir/environments.json" "http://127.0.0.1:$port/" "http://127.0.0.1:$support_port/"
echo "local environment: http://127.0.0.1:$port/, the default, and the support server" \
  "http://127.0.0.1:$support_port/ (written to $config_dir/environments.json)"

if [ -z "${DISPLAY:-}" ]; then
  Xvfb :77 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:77
  sleep 0.5
  echo "No display found: the app runs under Xvfb on $DISPLAY (screenshot: DISPLAY=$DISPLAY import -window root shot.png)."
fi

echo "starting $app"
"$app"
