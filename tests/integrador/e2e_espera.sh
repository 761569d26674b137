# The host window does not wait without end for a program it started: past its limit
# (here ZAV_ESPERA_LOTE, 3 seconds) it stops it, sends nothing, and starts programs again.
# The program here is the checker, whose message box no one answers.
source "$(dirname "$0")/../e2e/lib.sh" "$1"
store_declaration 20100070970 201305
store_declaration 20100070970 201306
tmp=$T/host/TMP
export ZAV_ESPERA_LOTE=3
titulo="Error en la información a enviar"

enviadas() {
    python3 - "$(db_file)" <<'PY'
import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM HCAB").fetchone()[0])
PY
}

start "$BIN/integrador"
win=$(wait_window "ZAV")
# June 2013 fails the check; Enter on the send button.
focus "$win"
keys Tab Home Down Tab Tab Tab Tab Return
wait_log "16|$titulo|Existen datos inconsistentes en la información a enviar. Revisar el archivo $tmp/062010007097009472013060.ERR"
# The box goes with the checker, stopped once its time is up.
caja=$(wait_window "$titulo")
wait_for "the checker still waits after its time was up" hidden "$caja"

# The window is free again: from the send button back to the list, May 2013, its receipt.
focus "$win"
keys shift+Tab shift+Tab shift+Tab shift+Tab Home Tab Tab Return
receipt() { [ -s "$tmp/0947201305000000001.TXT" ]; }
wait_for "the window started nothing after it stopped the checker" receipt
[ "$(enviadas)" = 0 ] || fail "a declaration was sent"
echo "e2e espera: ok"
