#!/usr/bin/env bash
# Sets everything up, builds, and runs every test of the suite; then checks that the tests left the
# program folder build/bin exactly as the build made it (a user's next run starts from it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

# Every file, link and folder in the program folder as "name<TAB>content hash" (a folder's is
# "folder"), one a line, sorted by name.
program_folder_manifest() {
  (cd build/bin &&
    { find . \( -type f -o -type l \) -print0 | xargs -0 -r sha256sum |
        sed -E 's/^([0-9a-f]{64})  \.\/(.*)$/\2\t\1/'
      find . -mindepth 1 -type d -printf '%P\tfolder\n'; }) | LC_ALL=C sort -t $'\t' -k 1,1
}
built=$(mktemp)
tested=$(mktemp)
trap 'rm -f "$built" "$tested"' EXIT
program_folder_manifest >"$built"

status=0
(cd build && ctest --output-on-failure -j "$(nproc)" "$@") || status=$?

program_folder_manifest >"$tested"
changes=$(LC_ALL=C join -t $'\t' -a 1 -a 2 -e '-' -o '0,1.2,2.2' "$built" "$tested" |
          awk -F '\t' '$2 != $3 { print ($2 == "-" ? "added:   " : $3 == "-" ? "removed: " : "changed: ") $1 }')
if [ -n "$changes" ]; then
  echo "The tests changed the program folder build/bin:" >&2
  echo "$changes" >&2
  [ "$status" -ne 0 ] || status=1
else
  echo "build/bin holds exactly what the build put there."
fi
exit "$status"
