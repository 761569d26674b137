# After a modal window of the declaration window closes (the inconsistency list, the
# annex, the loss editor), with no window manager to help: the declaration window is
# active again with the focus where it was, and a box the user then clicks takes what he
# types. Each box is clicked where the window shows it: casillas.py reads the boxes off a
# picture of the window, top to bottom, by their fill colours (white, grey, cyan), so no
# position is assumed and the colours tell which page shows.
source "$(dirname "$0")/lib.sh" "$1"

db=$(db_file)
periodo="$(date +%Y)05"
# Box 478 without 477: Validar always lists inconsistencies.
store_declaration 10456789124 "$periodo" 461=1000 478=2000 508=300

# wait_focus ID WHAT: the window ID has the keyboard.
wait_focus() { wait_for "$2 does not have the keyboard" is_focused "$1"; }

# wait_gone TITLE: no window with this caption is on the screen.
gone() { ! find_window "$1" >/dev/null; }
wait_gone() { wait_for "the window $1 is still open" gone "$1"; }

# opened TITLE: the modal window TITLE is shown and has the keyboard.
opened() {
    wait_focus "$(wait_window "$1")" "$1"
}

# closed TITLE: the modal window TITLE has gone and the declaration window has the keyboard
# again.
closed() {
    wait_gone "$1"
    wait_focus "$DECL" "the declaration window, after $1,"
}

LIST_TITLE="Inconsistencias detectadas"
# validar: Validar by its access key; the list is acknowledged with Enter.
validar() {
    xdotool key --clearmodifiers alt+v
    opened "$LIST_TITLE"
    xdotool key --clearmodifiers Return
    closed "$LIST_TITLE"
}

# wait_page COLOURS: the page whose boxes' colours, from the top, start so (a regular
# expression) is shown; BOXES holds its boxes ("colour x y right").
page_is() {
    # Read once the window has handled the keys that changed the page and is drawn: a
    # picture taken halfway shows the boxes where they are not.
    settle
    xwd -silent -id "$DECL" > "$T/shot.xwd"
    mapfile -t BOXES < <(python3 "$(dirname "$0")/casillas.py" "$T/shot.xwd")
    COLORES=$(printf '%s' "${BOXES[@]%% *}")
    [[ $COLORES =~ ^$1 ]]
}
wait_page() { wait_for "no page with the boxes $1" page_is "$1"; }

# click N: a click near the right end of the page's Nth box (from 0), where the cursor
# lands after its text.
click() {
    local c x y derecha
    read -r c x y derecha <<< "${BOXES[$1]}"
    xdotool mousemove --window "$DECL" --sync $((derecha - 4)) "$y" click 1
}

start_kz947
menu d m
LIST=$(wait_window "Modificar Declaraciones")
wait_focus "$LIST" "the declarations list"
xdotool key --clearmodifiers Return
DECL=$(wait_window "0947 Morvath")
wait_focus "$DECL" "the declaration window"

# Identification: RUC and name (grey), the phone, the year (grey).
wait_page GGWG
validar
# The focus is back on Validar: Space presses it again.
xdotool key --clearmodifiers space
opened "$LIST_TITLE"
xdotool key --clearmodifiers Return
closed "$LIST_TITLE"
click 2
xdotool key --clearmodifiers End shift+Home
xdotool type --delay 50 4422334

# Assets: boxes 500 to 511 in sight at least.
xdotool key --clearmodifiers alt+f
wait_page 'W{12}'
validar
click 1
xdotool type --delay 50 7

# The host has the keyboard; a click on box 508 gives it back to the declaration window
# and puts it in the box, which shows its amount to be edited, as a click does.
ZAV=$(wait_window ZAV)
xdotool windowmove --sync "$ZAV" 700 0
xdotool mousemove --window "$ZAV" --sync 50 50 click 1
wait_focus "$ZAV" "the host window"
click 8
wait_focus "$DECL" "the declaration window, clicked,"
xdotool key --clearmodifiers End
xdotool type --delay 50 1

# Liabilities and equity: 532 to 542, 543 grey. The focus is in the strip of the
# financial statements, whose next page it is.
xdotool key --clearmodifiers ctrl+Tab
wait_page 'W{11}G'
validar
click 1
xdotool type --delay 50 6

# Income statement: 461, 462, 463 grey, 464, 466 and 467 grey, 468...; 473 and 477 cyan.
xdotool key --clearmodifiers ctrl+Tab
wait_page WWGWGGWWGGWCWWC
validar
click 6
xdotool type --delay 50 5

# The annex of box 477, by a double click: its first amount. Back from it the entry goes
# on to box 478, which shows its amount to be edited; then a click on box 476.
read -r _ x y _ <<< "${BOXES[14]}"
xdotool mousemove --window "$DECL" --sync "$x" "$y" click --repeat 2 --delay 80 1
ANEXO="Enajenación de valores y bienes del activo fijo"
opened "$ANEXO"
xdotool type --delay 50 100
xdotool key --clearmodifiers alt+a
closed "$ANEXO"
xdotool key --clearmodifiers End
xdotool type --delay 50 1
click 13
xdotool type --delay 50 3

# Complementary information: the accountant's and the representative's boxes.
xdotool key --clearmodifiers alt+p
COMPLEMENTARIA='W{8}'
wait_page "$COMPLEMENTARIA"
validar
click 3
xdotool type --delay 50 12

# The coefficient page, before it on the main strip (the strip of page 3 has no other
# page to go to yet): 100 and 101 grey, 103, 105, 106 and 107 grey, 108...
xdotool key --clearmodifiers ctrl+shift+Tab
wait_page GGWWGGWWGG
validar
click 6
xdotool type --delay 50 4

# The loss editor, from Nuevo on the loss page that box 108 opened (left for the
# complementary page, it shows its amount as a deduction); no box but the help line there.
xdotool key --clearmodifiers alt+p
wait_page "$COMPLEMENTARIA"
xdotool key --clearmodifiers ctrl+Tab
wait_page 'W$'
xdotool key --clearmodifiers alt+n
EDITOR="Pérdida tributaria compensable de Ejercicios anteriores"
opened "$EDITOR"
xdotool type --delay 50 2013
xdotool key --clearmodifiers Tab
xdotool type --delay 50 700
xdotool key --clearmodifiers alt+a
closed "$EDITOR"
# The focus is back on Nuevo, inside the strip of page 3: its first page again.
xdotool key --clearmodifiers ctrl+shift+Tab
wait_page "$COMPLEMENTARIA"
click 5
xdotool type --delay 50 123

# Grabar stores what was typed where it was typed.
xdotool key --clearmodifiers alt+g
wait_log "48|0947 Morvath|La información de la declaración fue grabada con inconsistencias. En estas condiciones no podra ser enviada a KOVEL."
# The message box, captioned as the window is, has the keyboard.
box_has_keyboard() {
    local foco
    foco=$(focused)
    [ -n "$foco" ] && [ "$foco" != "$DECL" ] &&
        xdotool search --onlyvisible --name '^0947 Morvath$' 2>/dev/null | grep -qx "$foco"
}
wait_for "the save message does not have the keyboard" box_has_keyboard
xdotool key --clearmodifiers Return
wait_focus "$DECL" "the declaration window, after the save message,"

python3 - "$db" "$periodo" <<'PY' || fail "the boxes do not hold what was typed into them"
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
filas = dict(c.execute("SELECT CASILLA, i_valor FROM DET WHERE DOC_ID_D = '10456789124' AND PERIODO = ?",
                       (sys.argv[2],)))
esperado = {"028": "4422334", "501": "7", "508": "-3001", "533": "6", "461": "1000", "468": "-5", "432": "100", "477": "100",
            "476": "3", "478": "-20001", "211": "12", "108": "-4", "226": "123"}
malas = {k: (v, filas.get(k)) for k, v in esperado.items() if filas.get(k) != v}
assert not malas, malas
perdidas = list(c.execute("SELECT Anho, Importe FROM F0947_PTCEA WHERE DOC_ID_D = '10456789124'"))
assert len(perdidas) == 1 and perdidas[0][0] == "2013", perdidas
PY

kill -0 "$KZ" || fail "KZ947 ended"
echo "e2e foco: ok"
