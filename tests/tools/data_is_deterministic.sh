#!/usr/bin/env bash
# Makes the data again into a fresh folder and compares every file with the build's own:
# the same sources must give the same bytes.
set -euo pipefail
tools_dir="$1"; source_dir="$2"; built="$3"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$tools_dir/texgen/texgen" "$out"
"$tools_dir/meshgen/meshgen" "$out"
"$tools_dir/scenegen/scenegen" "$out"
"$tools_dir/paramgen/paramgen" "$source_dir/data/params" "$out"
status=0
while IFS= read -r file; do
  rel="${file#$out/}"
  if ! cmp -s "$file" "$built/$rel"; then
    echo "differs: $rel"
    status=1
  fi
done < <(find "$out" -type f)
count=$(find "$out" -type f | wc -l)
echo "$count files compared"
exit $status
