#!/usr/bin/env bash
# Formatting and static checks: clang-format for C++, Biome and tsc for TypeScript.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "=== clang-format"
git ls-files -co --exclude-standard 'src/*.cpp' 'src/*.h' | xargs -r clang-format --dry-run -Werror

echo "=== front end: biome, tsc"
(cd frontend && npx biome check . && npx tsc --noEmit)

echo "=== test suites: tsc"
(cd tests && npx tsc --noEmit)

if [ -f tools/local-server/package.json ] && grep -q '"lint"' tools/local-server/package.json; then
  echo "=== local server"
  (cd tools/local-server && npm run lint)
fi
