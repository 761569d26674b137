# The main window under the host: its four menus, its toolbar, and each look-up window
# opened from its menu entry with the demo workspace's rows.
source "$(dirname "$0")/lib.sh" "$1"

start_kz947

# Windows of KZ947 on the screen (the main window, open menus and dialogs).
shown_count() { xdotool search --onlyvisible --pid "$KZ" 2>/dev/null | wc -l; }
count_is() { [ "$(shown_count)" -eq "$1" ]; }

# wait_shown N: exactly N windows of KZ947 are shown.
wait_shown() { wait_for "expected $1 windows of KZ947" count_is "$1"; }

# The text the focused grid copies from its current cell, once the copy is made.
clipboard() {
    settle
    xclip -o -selection clipboard
}

base=$(shown_count)

# Each menu opens from its access key.
for k in d e c a; do
    focus "$MAIN"
    keys "alt+$k"
    wait_shown $((base + 1))
    keys Escape Escape
    wait_shown "$base"
done

# The toolbar: its first button (Nueva) opens the declaration window, Escape closes it.
focus "$MAIN"
xdotool mousemove --window "$MAIN" 20 50 click 1
wait_shown $((base + 1))
DECL=$(wait_window "0947 Morvath")
focus "$DECL"
keys Escape
wait_shown "$base"

# lookup KEY CAPTION FIRST-CELL SECOND-CELL: the Consultas entry opens its window on its
# first row.
lookup() {
    menu c "$1"
    local id got
    id=$(wait_window "$2")
    focus "$id"
    keys ctrl+c
    got=$(clipboard)
    [ "$got" = "$3" ] || fail "$2: first cell '$got', expected '$3'"
    keys Right ctrl+c
    got=$(clipboard)
    [ "$got" = "$4" ] || fail "$2: second cell '$got', expected '$4'"
    keys Escape
    wait_shown "$base"
}
lookup f "Factores de Actualización" "01/2024" "1.0254"
lookup b "Bancos" "01" "BANCO DEL ESTADO"
lookup p "Paises" "0032" "ARGENTINA"
lookup u "UIT" "2026" "5500"

# The About box.
menu a d
about=$(wait_window "Acerca de ZAV ")
focus "$about"
keys Return
wait_shown "$base"

# Salir ends it.
menu d s
wait_exit "$KZ"
[ ! -s "$ZAV_MSGBOX_LOG" ] || fail "unexpected message boxes"
echo "e2e mainwindow: ok"
