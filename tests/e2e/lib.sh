# Shared steps of the end-to-end scripts. Each script gets the build folder as $1 and runs
# on an X server of its own (servidorx.sh).
#
# A step waits for what the next one needs: a window shown or given the keyboard, a
# message box logged, a row or a file; never a fixed time. Keys are sent only once the
# program has finished with those before them (settle).
set -euo pipefail
BUILD=$1
BIN=$BUILD/bin
T=$(mktemp -d)
PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$T"
}
trap cleanup EXIT
export WINDIR=$T/windows XDG_RUNTIME_DIR=$T/run ZAV_MSGBOX_LOG=$T/msgbox.log
mkdir -p "$WINDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
: > "$ZAV_MSGBOX_LOG"
# Every Qt program started here loads the plugin settle talks to (sincro/Sincro.cpp).
export QT_PLUGIN_PATH=$BUILD/tests/e2e_plugins${QT_PLUGIN_PATH:+:$QT_PLUGIN_PATH}
export QT_QPA_GENERIC_PLUGINS=zavsincro ZAV_SINCRO_LOG=$T/sincro.log
: > "$ZAV_SINCRO_LOG"

fail() { echo "FAIL: $*" >&2; echo "--- message boxes:" >&2; cat "$ZAV_MSGBOX_LOG" >&2; exit 1; }

start() { "$@" & PIDS+=($!); LAST=$!; }

# wait_for WHAT COMMAND...: until COMMAND succeeds. It only stops a script that would wait
# for ever: past two minutes, however busy the machine, it fails with WHAT.
wait_for() {
    local what=$1 limit=$((SECONDS + 120))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$limit" ] || fail "$what"
        sleep 0.05
    done
}

lines() { wc -l < "$1"; }
more_lines() { [ "$(lines "$1")" -gt "$2" ]; }

# settle: the program with the keyboard has handled every key and click sent before, and
# what they set going; its windows are drawn. The key asks its plugin, which answers in
# $ZAV_SINCRO_LOG. The window with the keyboard must not be one a dialog blocks: that
# window drops the question.
settle() {
    local before
    before=$(lines "$ZAV_SINCRO_LOG")
    xdotool key XF86Tools
    wait_for "the program with the keyboard did not get through the keys sent to it" \
        more_lines "$ZAV_SINCRO_LOG" "$before"
    [ "$(lines "$ZAV_SINCRO_LOG")" -eq $((before + 1)) ] || fail "one question, more than one answer"
}

# keys KEY...: each key pressed where the keyboard is, once the program is done with the
# one before.
keys() {
    local k
    for k in "$@"; do
        settle
        xdotool key --clearmodifiers "$k"
    done
}

# type_text TEXT: typed where the keyboard is.
type_text() {
    settle
    xdotool type "$1"
}

# shot WINDOW FILE: a picture of the window as the program has drawn it by now.
shot() {
    settle
    xwd -silent -id "$1" > "$2"
}

# The window that has the keyboard.
focused() { xdotool getwindowfocus -f 2>/dev/null || true; }
is_focused() { [ "$(focused)" = "$1" ]; }

# focus WINDOW: the keyboard given to that window, and kept there once the program has
# answered (no window manager does it for us, and the program may move it on).
focus() {
    local _
    [ -n "$1" ] || fail "no window to give the keyboard to"
    for _ in 1 2 3 4 5; do
        xdotool windowfocus "$1" 2>/dev/null || true
        wait_for "window $1 did not get the keyboard" is_focused "$1"
        settle
        is_focused "$1" && return 0
    done
    fail "window $1 does not keep the keyboard"
}

# find_window TITLE [NOT...]: the first shown window captioned exactly TITLE that is none
# of NOT (a message box is captioned like the window it belongs to).
find_window() {
    local title=$1 id n
    shift
    for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true); do
        for n in "$@"; do [ "$id" = "$n" ] && continue 2; done
        echo "$id"
        return 0
    done
    return 1
}

# wait_window TITLE [NOT...]: such a window is shown; prints its id.
wait_window() { wait_for "no window: $1" find_window "$@" >/dev/null; find_window "$@"; }

# shown WINDOW: the window is mapped; wait_hidden WINDOW: until it is not.
shown() { [[ "$(xwininfo -id "$1" 2>/dev/null)" == *IsViewable* ]]; }
hidden() { [ -n "$1" ] && ! shown "$1"; }
wait_hidden() { wait_for "window $1 is still shown" hidden "$1"; }

# wait_log LINE: a message box with exactly this "style|title|text" was shown.
logged() { grep -qxF -- "$1" "$ZAV_MSGBOX_LOG"; }
wait_log() { wait_for "no message box: $1" logged "$1"; }
# wait_log_like REGEX: one whose line matches the extended regular expression.
logged_like() { grep -qE -- "$1" "$ZAV_MSGBOX_LOG"; }
wait_log_like() { wait_for "no message box like: $1" logged_like "$1"; }

# answer TITLE KEY [NOT...]: KEY pressed in the message box captioned TITLE (none of NOT),
# which then closes.
answer() {
    local title=$1 key=$2 box
    shift 2
    box=$(wait_window "$title" "$@")
    focus "$box"
    xdotool key --clearmodifiers "$key"
    wait_hidden "$box"
}

# dismiss TITLE [NOT...]: Enter in that message box.
dismiss() {
    local title=$1
    shift
    answer "$title" Return "$@"
}

# decl_shown: how many declaration windows are on screen; wait_decl_closed: until none is.
decl_shown() { xdotool search --onlyvisible --name '^0947 Morvath$' 2>/dev/null | wc -l; }
no_decl() { [ "$(decl_shown)" -eq 0 ]; }
wait_decl_closed() { wait_for "the declaration window is still open" no_decl; }

# wait_exit PID: the process ends.
ended() { ! kill -0 "$1" 2>/dev/null; }
wait_exit() { wait_for "process $1 still running" ended "$1"; }

# The database file that KZ000.INI names.
db_file() {
    local ini=$WINDIR/KZ000.INI
    echo "$(grep -i '^DBPath=' "$ini" | cut -d= -f2- | tr -d '\r')$(grep -i '^DBName=' "$ini" | cut -d= -f2- | tr -d '\r')"
}

# start_kz947: the host window, then KZ947 and its main window, which has the keyboard;
# sets KZ (its pid) and MAIN (the main window's id). The window shows before the program
# opens the database: only once it takes keys is the start done.
start_kz947() {
    start "$BIN/integrador"
    wait_window "ZAV" >/dev/null
    start "$BIN/KZ947"
    KZ=$LAST
    MAIN=$(wait_window "0947 Morvath - v 1.6")
    focus "$MAIN"
}

# menu MENU ITEM: from the main window, the menu of Alt+MENU, then its entry ITEM.
menu() {
    focus "$MAIN"
    keys "alt+$1" "$2"
}

# new_declaration: Declaración > Nueva from the main window; sets DECL (the declaration
# window's id), which has the keyboard, its taxpayer list the focus.
new_declaration() {
    menu d n
    DECL=$(wait_window "0947 Morvath")
    focus "$DECL"
}

# store_declaration RUC PERIOD [BOX=VALUE...]: a complete stored declaration of a general
# regime taxpayer written straight into the database, with the given boxes besides.
store_declaration() {
    python3 - "$(db_file)" "$@" <<'PY'
import sqlite3, sys
db, ruc, periodo = sys.argv[1:4]
extra = [a.split("=", 1) for a in sys.argv[4:]]
c = sqlite3.connect(db)
c.execute("INSERT INTO CAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, fec_pro, estado, rectifica, cNumero) "
          "VALUES (6, ?, ?, '0947', 0, '15/05/2014', 0, '0', '1')", (ruc, periodo))
for casilla, valor in [("028", "4411223"), ("056", "4"), ("500", "1000"), ("605", "0"), ("606", "0"),
                       ("607", "0"), ("608", "0"), ("813", "0")] + extra:
    c.execute("INSERT INTO DET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, CASILLA, i_valor, idcasilla, "
              "cNumero) VALUES (6, ?, ?, '0947', 0, ?, ?, '01', '1')", (ruc, periodo, casilla, valor))
c.commit()
PY
}

"$BIN/integrador" init "$T/host" --demo >/dev/null
