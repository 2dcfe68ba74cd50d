#!/usr/bin/env bash
# Runs desktop specs against an AddressSanitizer + LeakSanitizer + UBSan build of the app
# (build-asan/) and lists every sanitizer report the app wrote. Too slow for `make test`
# (the sanitizer build takes minutes, and the app runs several times slower); run it by
# hand or through `make test-asan`. Needs a prior `make build` (front end, test helpers)
# in BUILD_DIR (default build/).
#
#   scripts/asan-desktop.sh                      # every desktop spec
#   scripts/asan-desktop.sh shell.spec.ts ...    # some of them
#
# Reports land in $QUORVEL_ASAN_LOGS (default /tmp/quorvel-asan), one file per process.
# Leaks from one-time allocations inside GLib/GTK/WebKit/fontconfig/GStreamer are
# suppressed by scripts/asan-lsan-suppressions.txt; it names third-party frames only.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${QUORVEL_ASAN_BUILD_DIR:-build-asan}
logs=${QUORVEL_ASAN_LOGS:-/tmp/quorvel-asan}

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVEL_FRONTEND_DIST="$(realpath -m "${BUILD_DIR:-build}/frontend-dist")" -DQUORVEL_UPDATE_TEST_OVERRIDES=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" || exit 1
fi
nice -n 10 cmake --build "$build_dir" -j "$(nproc)" --target quorvel || exit 1

rm -rf "$logs"
mkdir -p "$logs"
# The app inherits these through WebKitWebDriver; processes without a sanitizer ignore them.
# Slow unwinding on malloc: GLib and WebKit have no frame pointers, and a fast unwind would
# cut leak stacks short of the frames that tell whose allocation it was. ASAN_OPTIONS
# given by the caller come last and win (e.g. detect_stack_use_after_return=1).
export QUORVEL_TEST_APP_BINARY="$build_dir/quorvel"
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=40:log_path=$logs/sanitizer${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/asan-lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:log_path=$logs/sanitizer"

(cd tests && npx playwright test --project=desktop "$@")
status=$?

# A process's report fails the run when it holds a memory error, undefined behaviour or a
# direct leak. Indirect leaks alone are only listed: with no direct leak in the same
# report, everything that held them was a suppressed third-party allocation. (Every app
# process shows four, 192 bytes, from making the web view; a bare WebKitGTK 2.50
# program that only opens a web view shows the same four.)
found=0
for report in "$logs"/*; do
  [ -e "$report" ] || continue
  found=1
  errors=$(grep -cE "ERROR: AddressSanitizer|runtime error" "$report")
  direct=$(grep -c "^Direct leak" "$report")
  indirect=$(grep -c "^Indirect leak" "$report")
  verdict="only indirect leaks of suppressed third-party allocations"
  if [ "$errors" -gt 0 ] || [ "$direct" -gt 0 ]; then
    verdict="FAULT"
    status=1
  fi
  echo "--- $report: $errors errors, $direct direct leaks, $indirect indirect leaks: $verdict"
  grep -E "^SUMMARY|runtime error" "$report" | sort | uniq -c
done
[ $found = 1 ] || echo "=== no sanitizer reports"
exit $status
