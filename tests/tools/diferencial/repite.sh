#!/usr/bin/env bash
# repite.sh GENERADOR: the generator runs, and repeats itself: the same seed twice gives the
# same records, and a piece started in the middle gives the whole run's records from there.
set -euo pipefail
gen=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$gen" 7 200 >"$dir/a" 2>"$dir/a.err" & a=$!
"$gen" 7 200 >"$dir/b" 2>"$dir/b.err" & b=$!
"$gen" 7 50 150 >"$dir/c" 2>"$dir/c.err" & c=$!
status=0
for p in $a $b $c; do wait "$p" || status=1; done
if [ "$status" -ne 0 ]; then
    echo "the generator failed:" >&2
    tail -5 "$dir"/*.err >&2
    exit 1
fi
n=$(grep -c '^=== ' "$dir/a")
if [ "$n" -ne 200 ]; then
    echo "200 declarations asked, $n recorded" >&2
    exit 1
fi
if ! cmp -s "$dir/a" "$dir/b"; then
    echo "the same seed gave other records:" >&2
    diff "$dir/a" "$dir/b" | head -20 >&2
    exit 1
fi
if ! sed -n '/^=== 150$/,$p' "$dir/a" | cmp -s - "$dir/c"; then
    echo "the piece from declaration 150 differs from the whole run:" >&2
    sed -n '/^=== 150$/,$p' "$dir/a" | diff - "$dir/c" | head -20 >&2
    exit 1
fi
echo "200 declarations, twice the same; the piece from 150 the same"
