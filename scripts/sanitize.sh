#!/usr/bin/env bash
# The suite under the sanitizers: every test built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), and the threaded libraries' tests (Tessim, Vandrel, Ostrel,
# Halvik, the simulated platform, Norrim's XML document pool and the updater's ranged download) built
# with ThreadSanitizer (build-tsan/). Findings that lie wholly inside
# outside libraries are suppressed by the files in scripts/sanitizers/; any other finding fails its
# test, and the script ends non-zero.
#
# Usage: scripts/sanitize.sh [asan|tsan|all] [extra ctest arguments]   (all by default)
# JOBS sets the build and test parallelism (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
what=${1:-all}
[ $# -gt 0 ] && shift
jobs=${JOBS:-$(nproc)}
supp=$root/scripts/sanitizers

configure() { # folder, cmake options...
  local folder=$1
  shift
  if [ ! -f "$folder/build.ninja" ]; then
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSEL_BENCH=OFF "$@"
  fi
}

# Mesa's software OpenGL driver, as its loader finds it; nothing when there is none.
mesa_software_driver() {
  local folder
  local IFS=:
  for folder in ${LIBGL_DRIVERS_PATH:-} /usr/lib/x86_64-linux-gnu/dri /usr/lib64/dri /usr/lib/dri; do
    if [ -n "$folder" ] && [ -f "$folder/swrast_dri.so" ]; then
      echo "$folder/swrast_dri.so"
      return
    fi
  done
}

status=0

if [ "$what" = asan ] || [ "$what" = all ]; then
  # The build runs instrumented tools of its own (the sample clips, the pictures): the same rules.
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
  configure build-asan -DTARSEL_ASAN=ON -DTARSEL_UBSAN=ON
  cmake --build build-asan -j "$jobs"
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: every test"
  (
    cd build-asan
    # Mesa unloads its software driver when a program closes its last display, before the leak
    # check at exit: a leak of the driver's own then lies in no known library, and the rule that
    # names the driver cannot match it. Preloaded, the driver stays loaded to the end in every
    # process of the run (the programs the tests start included), so its leaks are told apart by
    # library like any other. The sanitizer's runtime then no longer comes first among the
    # libraries, which is harmless here: the driver replaces no function the runtime intercepts.
    swrast=$(mesa_software_driver)
    if [ -n "$swrast" ]; then
      export LD_PRELOAD="$swrast${LD_PRELOAD:+:$LD_PRELOAD}"
      export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
    fi
    result=0
    # Qt WebEngine deletes objects of its own through a smaller type (a new-delete-type-mismatch
    # wholly inside libQt6WebEngineCore); this libasan cannot suppress that kind by library, so only
    # the programs that run real pages go without that one check. Every other check stays on for them.
    webengine='^(ClientMapsWebEngineTest|MainWindowDeviceMapScreenTest|MainWindowMapDragTest)$'
    ctest --output-on-failure -j "$jobs" -LE "$webengine" "$@" || result=1
    ASAN_OPTIONS="$ASAN_OPTIONS:new_delete_type_mismatch=0" \
      ctest --output-on-failure -j "$jobs" -L "$webengine" "$@" || result=1
    exit $result
  ) || status=1
fi

if [ "$what" = tsan ] || [ "$what" = all ]; then
  configure build-tsan -DTARSEL_TSAN=ON
  # The test programs of the libraries; each case carries its program's name as a label.
  libraries='^(Tessim|Vandrel|Ostrel|Pembrook|Halvik|NorrimXmlPool|QuorvexRangedDownload)'
  targets=$(ninja -C build-tsan -t targets all | sed -n 's|^tests/\([A-Za-z0-9]*\): CXX_EXECUTABLE_LINKER.*|\1|p' |
            grep -E "$libraries" | sort -u | tr '\n' ' ')
  # shellcheck disable=SC2086 # one word per target
  cmake --build build-tsan -j "$jobs" --target $targets
  echo "== ThreadSanitizer: the libraries' tests"
  (
    cd build-tsan
    # die_after_fork=0: the updater's tests start their HTTP server as a child process (fork, then exec).
    export TSAN_OPTIONS="suppressions=$supp/tsan.supp:ignore_noninstrumented_modules=1:second_deadlock_stack=1:history_size=4:print_suppressions=0:die_after_fork=0"
    ctest --output-on-failure -j "$jobs" -L "$libraries" "$@"
  ) || status=1
fi

exit $status
