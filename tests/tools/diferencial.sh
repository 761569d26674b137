#!/usr/bin/env bash
# tests/tools/diferencial.sh BASE_REV [COUNT] [SEED]
#
# Does the declaration window still decide what it decided at BASE_REV? Makes up COUNT
# declarations (10000) from SEED (1), drives each through the real window of both trees and
# compares what their rules decided (see tests/tools/diferencial/): the first differences are
# printed and the status is 1 on any difference, 0 when there is none.
#
# How: the generator reads the window only through what every version of it has (its
# public controls, its buttons and tab strips, the shell's openers, the stored rows), so one
# source serves both sides. BASE_REV is checked out in a temporary git worktree, this tree's
# generator is copied into it (with its CMake entry when BASE_REV lacks it), and it is built
# there with ccache; this tree is built in place (BUILD_DIR, default build/). Both run with
# the same seed and count, cut into JOBS pieces at once (the generator's numbers do not
# depend on one another), and their records are compared declaration by declaration.
#
# Environment: JOBS (pieces per side, default half the processors), BUILD_DIR, WORK_DIR
# (the base worktree with its build, removed at the end, and the records, which stay;
# default BUILD_DIR/diferencial), NEW_REV (a revision to use in place of this tree, e.g.
# to compare main with itself), SHOW (differing declarations printed, default 5).
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
    echo "usage: $0 BASE_REV [COUNT] [SEED]" >&2
    exit 2
fi
BASE_REV=$1
COUNT=${2:-10000}
SEED=${3:-1}
ROOT=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
WORK_DIR=${WORK_DIR:-$BUILD_DIR/diferencial}
SHOW=${SHOW:-5}
NPROC=$(nproc)
JOBS=${JOBS:-$(( NPROC / 2 > 0 ? NPROC / 2 : 1 ))}
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
# Both trees lie under the same parent, each built in its build/: ccache shares their
# objects (the build folder left out of the hash, though debug information names it).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

mkdir -p "$WORK_DIR"
WORKTREES=()
cleanup() {
    local w
    for w in "${WORKTREES[@]}"; do
        git -C "$ROOT" worktree remove --force "$w" >/dev/null 2>&1 || true
    done
}
trap cleanup EXIT

# checkout NAME REV: SRC becomes a worktree of REV holding this tree's generator.
checkout() {
    SRC=$WORK_DIR/$1-src
    git -C "$ROOT" worktree remove --force "$SRC" >/dev/null 2>&1 || rm -rf "$SRC"
    git -C "$ROOT" worktree add --force --detach "$SRC" "$2" >/dev/null 2>&1
    WORKTREES+=("$SRC")
    rm -rf "$SRC/tests/tools/diferencial"
    mkdir -p "$SRC/tests/tools"
    cp -r "$ROOT/tests/tools/diferencial" "$SRC/tests/tools/"
    grep -q 'tools/diferencial' "$SRC/tests/CMakeLists.txt" ||
        printf '\nadd_subdirectory(tools/diferencial)\n' >>"$SRC/tests/CMakeLists.txt"
}

# build SRC BUILD: the generator of the tree SRC, built in BUILD.
build() {
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" >/dev/null
    cmake --build "$2" -j"$NPROC" --target generador_diferencial >"$2/diferencial-build.log" 2>&1 || {
        echo "build of $1 failed; the end of $2/diferencial-build.log:" >&2
        tail -30 "$2/diferencial-build.log" >&2
        exit 2
    }
}

BASE_SHA=$(git -C "$ROOT" rev-parse --verify "$BASE_REV^{commit}")
echo "base: $BASE_REV ($BASE_SHA)"
checkout base "$BASE_SHA"
BASE_BUILD=$SRC/build
build "$SRC" "$BASE_BUILD"
if [ -n "${NEW_REV:-}" ]; then
    NEW_SHA=$(git -C "$ROOT" rev-parse --verify "$NEW_REV^{commit}")
    echo "new: $NEW_REV ($NEW_SHA)"
    checkout new "$NEW_SHA"
    NEW_SRC=$SRC
    NEW_BUILD=$SRC/build
else
    echo "new: the working tree $ROOT"
    NEW_SRC=$ROOT
    NEW_BUILD=$BUILD_DIR
fi
build "$NEW_SRC" "$NEW_BUILD"

# run SIDE GENERATOR: the records of SIDE in pieces, started in the background.
PIDS=()
run() {
    local side=$1 gen=$2 j from n
    local per=$(( (COUNT + JOBS - 1) / JOBS ))
    for (( j = 0; j < JOBS; j++ )); do
        from=$(( j * per ))
        n=$(( COUNT - from < per ? COUNT - from : per ))
        (( n > 0 )) || break
        "$gen" "$SEED" "$n" "$from" >"$WORK_DIR/$side.$j.txt" 2>"$WORK_DIR/$side.$j.err" &
        PIDS+=($!)
    done
}
echo "$COUNT declarations, seed $SEED, $JOBS pieces a side"
START=$(date +%s)
rm -f "$WORK_DIR"/base.*.txt "$WORK_DIR"/base.*.err "$WORK_DIR"/new.*.txt "$WORK_DIR"/new.*.err
run base "$BASE_BUILD/tests/generador_diferencial"
run new "$NEW_BUILD/tests/generador_diferencial"
FAILED=0
for p in "${PIDS[@]}"; do wait "$p" || FAILED=1; done
echo "generated in $(( $(date +%s) - START )) s"
if [ "$FAILED" -ne 0 ]; then
    echo "a generator failed; see $WORK_DIR/*.err" >&2
    exit 2
fi
for side in base new; do
    : >"$WORK_DIR/$side.txt"
    for (( j = 0; j < JOBS; j++ )); do
        if [ -f "$WORK_DIR/$side.$j.txt" ]; then cat "$WORK_DIR/$side.$j.txt" >>"$WORK_DIR/$side.txt"; fi
    done
done

# How many declarations showed each message (this tree's side), by where it showed.
echo "coverage (declarations showing each message, by where it showed):"
cat "$WORK_DIR"/new.*.err | awk -F'\t' 'NF == 3 { n[$2 "\t" $3] += $1 } END { for (k in n) print n[k] "\t" k }' |
    sort -t$'\t' -k2,2 -k1,1nr | sed 's/^/  /'

python3 - "$WORK_DIR/base.txt" "$WORK_DIR/new.txt" "$SHOW" <<'EOF'
import difflib, re, sys

def records(path):
    text = open(path, encoding='utf-8').read()
    out = {}
    for block in re.split(r'(?m)^(?==== )', text):
        if block.strip():
            out[block.split('\n', 1)[0]] = block.rstrip('\n').split('\n')
    return out

base, new, show = records(sys.argv[1]), records(sys.argv[2]), int(sys.argv[3])
keys = sorted(set(base) | set(new), key=lambda k: int(k.split()[1]))
differ = [k for k in keys if base.get(k) != new.get(k)]
for k in differ[:show]:
    b, n = base.get(k, []), new.get(k, [])
    print('\n' + k + '  ' + (n or b)[1][:400])
    diff = list(difflib.unified_diff(b, n, 'base', 'new', n=1, lineterm=''))
    for line in diff[2:42]:
        print('  ' + line[:400])
    if len(diff) > 42:
        print('  ...')
print('\n%d of %d declarations differ' % (len(differ), len(keys)))
sys.exit(1 if differ else 0)
EOF
