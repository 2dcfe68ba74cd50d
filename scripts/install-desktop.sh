#!/usr/bin/env bash
# Installs the app built in BUILD_DIR (default build/) for the current user, so the desktop lists it and opens its
# quorvel:// links (the welcome link of a new account) with it:
#   $PREFIX/bin/quorvel                                   (PREFIX defaults to ~/.local)
#   $XDG_DATA_HOME/applications/com.brenmark.quorvel.desktop
#   $XDG_DATA_HOME/icons/hicolor/128x128/apps/com.brenmark.quorvel.png
# and makes it the default handler of x-scheme-handler/quorvel ($XDG_CONFIG_HOME/mimeapps.list).
# The updater later replaces the installed executable in place. `--uninstall` removes all
# of it again.
set -euo pipefail
cd "$(dirname "$0")/.."

id=com.brenmark.quorvel
prefix=${PREFIX:-$HOME/.local}
data=${XDG_DATA_HOME:-$HOME/.local/share}
bin=$prefix/bin/quorvel
entry=$data/applications/$id.desktop
icon=$data/icons/hicolor/128x128/apps/$id.png

if [ "${1:-}" = "--uninstall" ]; then
  rm -f "$bin" "$entry" "$icon"
  echo "removed $bin, $entry and $icon"
  exit 0
fi

# The Exec key quotes the path in case it holds a space; the few characters that would
# need escaping there (or in the sed below) are refused rather than escaped.
case $bin in *[\"\`\$\\%\|\&]*) echo "cannot install to $bin: the path holds one of \" \` \$ \\ % | &"; exit 1 ;; esac
app=${BUILD_DIR:-build}/quorvel
[ -x "$app" ] || { echo "$app is missing: run make build first"; exit 1; }
install -D -m 0755 "$app" "$bin"
install -D -m 0644 assets/icons/128x128.png "$icon"
mkdir -p "$(dirname "$entry")"
sed -e "s|@EXEC@|\"$bin\"|" "assets/linux/$id.desktop.in" >"$entry"
chmod 0644 "$entry"
desktop-file-validate "$entry"
gio mime x-scheme-handler/quorvel "$id.desktop" >/dev/null
echo "installed $bin; quorvel:// links now open it ($entry)"
