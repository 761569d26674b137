# The identification page of a new declaration filled in by keyboard alone, through to the
# assets page, where an amount is typed and the declaration saved.
source "$(dirname "$0")/lib.sh" "$1"

db=$(db_file)

start_kz947
new_declaration

# General data: the first demo taxpayer (the focus moves on to the phone), the phone, the
# general regime.
keys Down
type_text 4411223
keys Tab Tab space
# Through the buttons to the tab bar of the identification pages; the regime's own page
# asks for the kind of person.
keys Tab Tab Tab Tab Tab Right Tab space
# Payment page: no start of activities (the focus goes on to the first result), profit in
# both years, the first balance date.
keys shift+Tab Right Tab space space Tab space Tab Down
settle
[ ! -s "$ZAV_MSGBOX_LOG" ] || fail "the identification page raised a message"

# Through the buttons to the main tab bar and on to the financial statements: the
# identification check lets the user pass.
keys Tab Tab Tab Tab Right
settle
[ ! -s "$ZAV_MSGBOX_LOG" ] || fail "the identification check refused a complete page"

# Into the assets page's first box, then save.
keys Tab Tab
type_text 1000
keys Return alt+g
wait_log "48|0947 Morvath|La información de la declaración fue grabada con inconsistencias. En estas condiciones no podra ser enviada a KOVEL."
dismiss "0947 Morvath" "$DECL"

python3 - "$db" "$(date +%Y)05" <<'PY' || fail "the saved declaration does not hold what was typed"
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
def valor(casilla):
    r = c.execute("SELECT i_valor FROM DET WHERE DOC_ID_D = '10456789124' AND PERIODO = ? AND CASILLA = ?",
                  (sys.argv[2], casilla)).fetchone()
    return r and r[0]
assert c.execute("SELECT COUNT(*) FROM CAB WHERE DOC_ID_D = '10456789124' AND PERIODO = ?",
                 (sys.argv[2],)).fetchone()[0] == 1
assert valor('500') == '1000', valor('500')
assert valor('028') == '4411223', valor('028')
PY

kill -0 "$KZ" || fail "KZ947 ended"
echo "e2e identificacion: ok"
