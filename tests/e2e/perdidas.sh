# The loss rows of a reopened declaration by keyboard: Tab leaves the grid, moving in it
# is no change; a row added through the editor waits in the window, is asked about at
# Salir, and No leaves the rows as they were opened.
source "$(dirname "$0")/lib.sh" "$1"

db=$(db_file)
periodo="$(date +%Y)05"
store_declaration 10456789124 "$periodo" 108=5000 662=2
python3 - "$db" "$periodo" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
for anho, importe in (("2011", "4000"), ("2012", "1500")):
    c.execute("INSERT INTO F0947_PTCEA (tip_doc_d, doc_id_d, periodo, formulario, Anho, Importe, cnumero) "
              "VALUES (6, '10456789124', ?, '0947', ?, ?, '1')", (sys.argv[2], anho, importe))
c.commit()
PY

# The loss rows, one "year=amount/check" a line.
losses() {
    python3 - "$db" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
for anho, importe, control in c.execute("SELECT Anho, Importe, cnumero FROM F0947_PTCEA ORDER BY Anho"):
    print(f"{anho}={importe}/{control}")
PY
}
losses > "$T/opened.txt"

reopen() {
    focus "$LIST"
    keys Return
    DECL=$(wait_window "0947 Morvath")
    focus "$DECL"
}

start_kz947
menu d m
LIST=$(wait_window "Modificar Declaraciones")
reopen

# The complementary page, its loss page, the grid: moving in it and leaving asks nothing.
keys alt+p ctrl+Tab Tab Down Up Down
keys alt+s
wait_decl_closed
[ ! -s "$ZAV_MSGBOX_LOG" ] || fail "moving in the loss grid counted as a change"

# One Tab from the grid reaches Nuevo; the editor adds 2013.
reopen
keys alt+p ctrl+Tab Tab Tab space
EDITOR=$(wait_window "Pérdida tributaria compensable de Ejercicios anteriores")
focus "$EDITOR"
# Aceptar's access key with a year refused: the year box says so once, as it is left.
BADYEAR="16|Pérdida tributaria compensable de Ejercicios anteriores|El año no es válido."
type_text 1949
keys alt+a
wait_log "$BADYEAR"
# The box is captioned as the editor is. No window manager gives the editor the keyboard
# back.
dismiss "Pérdida tributaria compensable de Ejercicios anteriores" "$EDITOR"
focus "$EDITOR"
[ "$(grep -cxF -- "$BADYEAR" "$ZAV_MSGBOX_LOG")" -eq 1 ] || fail "the refused year was told more than once"
: > "$ZAV_MSGBOX_LOG"
keys BackSpace BackSpace BackSpace BackSpace
type_text 2013
keys Tab
type_text 700
keys alt+a
wait_hidden "$EDITOR"
# The row waits in the window until the declaration is saved.
losses > "$T/edited.txt"
diff "$T/opened.txt" "$T/edited.txt" >&2 || fail "the editor wrote to the table before Grabar"

# Salir asks; No leaves the rows as the declaration was opened with.
focus "$DECL"
keys alt+s
wait_log "35|0947 Morvath|¿El formulario ha sido modificado, desea guardar los cambios?"
answer "0947 Morvath" n "$DECL"
wait_decl_closed
losses > "$T/left.txt"
diff "$T/opened.txt" "$T/left.txt" >&2 || fail "leaving without saving kept the loss change"
# Modificar on the first row opens the editor on its amount selected: typing replaces
# it, and Salir, Sí stores it.
reopen
keys alt+p ctrl+Tab Tab Tab Tab space
EDITOR=$(wait_window "Pérdida tributaria compensable de Ejercicios anteriores")
focus "$EDITOR"
type_text 6000
keys alt+a
wait_hidden "$EDITOR"
focus "$DECL"
keys alt+s
answer "0947 Morvath" s "$DECL"
replaced() { losses > "$T/now.txt"; grep -q "^2011=6000/" "$T/now.txt"; }
wait_for "Modificar did not replace the amount of 2011" replaced
kill -0 "$KZ" || fail "KZ947 ended"
echo "e2e perdidas: ok"
