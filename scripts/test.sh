#!/usr/bin/env bash
# Runs the test suites: all of them, or the ones named (native frontend server e2e desktop).
# Expects `make build` to have run (the Makefile's test targets see to it) into BUILD_DIR
# (default build/), which the browser and desktop suites read too.
set -uo pipefail
cd "$(dirname "$0")/.."

export BUILD_DIR=${BUILD_DIR:-build}
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(native frontend server e2e desktop)
passed=()
failed=()
skipped=()

run_suite() {
  local name=$1
  shift
  echo "=== $name tests"
  if "$@"; then
    passed+=("$name")
    echo "=== $name tests passed"
  else
    failed+=("$name")
    echo "=== $name tests FAILED"
  fi
}

skip_suite() {
  skipped+=("$1")
  echo "=== $1 tests SKIPPED: $2"
}

for suite in "${suites[@]}"; do
  case $suite in
    native) run_suite native ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" ;;
    frontend) run_suite frontend bash -c 'cd frontend && npx vitest run' ;;
    server)
      if [ -f tools/local-server/package.json ]; then
        run_suite server bash -c 'cd tools/local-server && npm test'
      else
        skip_suite server "tools/local-server/package.json is missing"
      fi ;;
    e2e) run_suite e2e bash -c 'cd tests && npx playwright test --project=e2e' ;;
    desktop) run_suite desktop bash -c 'cd tests && npx playwright test --project=desktop' ;;
    *) echo "unknown suite: $suite (native frontend server e2e desktop)"; exit 2 ;;
  esac
done

echo "passed suites: ${passed[*]:-none}"
[ ${#skipped[@]} -eq 0 ] || echo "SKIPPED suites: ${skipped[*]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED suites: ${failed[*]}"
  exit 1
fi
