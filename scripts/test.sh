#!/usr/bin/env bash
# Runs the test suites: all of them, or the ones named (native frontend server e2e desktop).
# Expects `make build` to have run (the Makefile's test targets see to it).
set -uo pipefail
cd "$(dirname "$0")/.."

suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(native frontend server e2e desktop)
failed=()

run_suite() {
  local name=$1
  shift
  echo "=== $name tests"
  if "$@"; then echo "=== $name tests passed"; else failed+=("$name"); echo "=== $name tests FAILED"; fi
}

for suite in "${suites[@]}"; do
  case $suite in
    # On CI a native test that fails once runs again (Playwright retries likewise).
    native) run_suite native ctest --test-dir build --output-on-failure -j "$(nproc)" ${CI:+--repeat until-pass:2} ;;
    frontend) run_suite frontend bash -c 'cd frontend && npx vitest run' ;;
    server)
      if [ -f tools/local-server/package.json ]; then
        run_suite server bash -c 'cd tools/local-server && npm test'
      fi ;;
    e2e) run_suite e2e bash -c 'cd tests && npx playwright test --project=e2e --pass-with-no-tests' ;;
    desktop) run_suite desktop bash -c 'cd tests && npx playwright test --project=desktop' ;;
    *) echo "unknown suite: $suite (native frontend server e2e desktop)"; exit 2 ;;
  esac
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed suites: ${failed[*]}"
  exit 1
fi
echo "all suites passed: ${suites[*]}"
