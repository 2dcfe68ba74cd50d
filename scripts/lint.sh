#!/usr/bin/env bash
# The one gate for formatting and static checks over the whole repository:
# clang-format and clang-tidy for C++, Biome for every TypeScript and JavaScript file
# (one configuration at the root), and tsc for each TypeScript project.
# A warning counts as a failure: nothing is left for later.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "=== clang-format"
git ls-files -co --exclude-standard 'src/*.cpp' 'src/*.h' | xargs -r clang-format --dry-run -Werror

echo "=== clang-tidy"
bash scripts/clang-tidy.sh

echo "=== layers: imports and includes against the CONTEXT.md files"
node scripts/check-layers.mjs

echo "=== biome: front end, local server, tests, scripts"
frontend/node_modules/.bin/biome check --error-on-warnings .

echo "=== tsc: front end"
(cd frontend && npx tsc --noEmit)

echo "=== tsc: test suites"
(cd tests && npx tsc --noEmit)

echo "=== tsc: local server"
(cd tools/local-server && npx tsc --noEmit -p .)

echo "lint passed"
