#!/usr/bin/env bash
# clang-tidy (.clang-tidy at the root: bugprone-*, performance-*) over the native
# sources, with the flags of the build's compile_commands.json. Files run in parallel,
# and a file whose text, the src/ headers, the check list and the clang-tidy version
# are all as at its last clean run is skipped (stamps in BUILD_DIR/clang-tidy-stamps).
# Test sources are left out: their findings would be in GoogleTest's macros, and what
# they test is checked in the code under test.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
[ -f "$build_dir/compile_commands.json" ] || { echo "no $build_dir/compile_commands.json: configure the build first"; exit 1; }
stamps="$build_dir/clang-tidy-stamps"
mkdir -p "$stamps"

shared=$( (clang-tidy --version; cat .clang-tidy; git ls-files -co --exclude-standard 'src/*.h' | sort | xargs cat) |
  sha256sum | cut -d' ' -f1)
pending=()
while IFS= read -r file; do
  key=$( (echo "$shared"; cat "$file") | sha256sum | cut -d' ' -f1)
  [ "$(cat "$stamps/${file//\//_}" 2>/dev/null)" = "$key" ] || pending+=("$file:$key")
done < <(git ls-files -co --exclude-standard 'src/*.cpp' | grep -v -E '(_test\.cpp$|/testing/)')

echo "${#pending[@]} file(s) to check"
[ ${#pending[@]} -gt 0 ] || exit 0
# Each job checks one file and, when it is clean, writes its stamp.
printf '%s\n' "${pending[@]}" | xargs -P "$(nproc)" -n 1 bash -c '
  file=${3%:*} key=${3##*:}
  clang-tidy -p "$1" --quiet "$file" 2>/dev/null && echo "$key" > "$2/${file//\//_}"' tidy "$build_dir" "$stamps"
