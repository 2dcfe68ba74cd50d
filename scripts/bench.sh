#!/usr/bin/env bash
# Runs every benchmark and prints its table. Figures only: nothing here fails on a target.
set -uo pipefail
cd "$(dirname "$0")/.."

if [ -x "${BUILD_DIR:-build}/quorvel_report_pdf_bench" ]; then
  echo "=== report PDF export (beside img2pdf); also draws the pages the bridge figures send"
  "${BUILD_DIR:-build}/quorvel_report_pdf_bench"
fi

echo "=== desktop host, report export across the bridge and support streaming (live)"
(cd tests && npx playwright test --project=bench --reporter=line)

echo "=== schema calculations and record comparison"
(cd frontend && npx vitest bench --run workspace/document)

echo "=== charts and sounds"
(cd tests && npm run --silent bench:ui)

if [ -f tools/local-server/package.json ]; then
  echo "=== local operations server"
  (cd tools/local-server && npm run --silent bench && npm run --silent bench:analysis)
fi

if [ -x build/quorvel_support_bench ]; then
  echo "=== native support streaming"
  build/quorvel_support_bench
fi
