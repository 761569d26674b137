# servidorx.sh SCRIPT ARGS...: SCRIPT run by bash on an X server of its own, with DISPLAY
# naming it; ends with the script's status.
#
# The server picks its own display number (-displayfd) and skips any whose socket is
# held, lock file or not: an X server of another container or root file system leaves no
# lock file here, and one chosen by lock files alone collides with it. It does not reset
# when its last client leaves (-noreset): a program that connects just as the one before
# it ended finds it ready, not refusing connections while it resets.
set -uo pipefail

registro=$(mktemp)
coproc XVFB { exec Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>&1 >/dev/null 2>"$registro"; }
xvfb=$XVFB_PID
fin() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -f "$registro"
}
trap fin EXIT

# The number is written once the server takes connections; nothing when it fails to start.
numero=
read -r numero <&"${XVFB[0]}"
if [ -z "$numero" ]; then
    echo "Xvfb did not start:" >&2
    cat "$registro" >&2
    exit 1
fi
export DISPLAY=:$numero
estado=0
bash "$@" || estado=$?
exit "$estado"
