# KZ947 starts only under the host, once, and only on a database it can open.
source "$(dirname "$0")/lib.sh" "$1"

# Without the host window: refused, and a refused start is a failure, which the host's
# start passes on.
start "$BIN/integrador" start KZ947
wait_log "16|Error al ejecutar el módulo|Debe ejecutar este módulo desde el Integrador del ZAV"
dismiss "Error al ejecutar el módulo"
wait_exit "$LAST"
estado=0; wait "$LAST" || estado=$?
[ "$estado" -eq 1 ] || fail "KZ947 refused without the host ended with status $estado"

# Under the host: the main window.
start "$BIN/integrador"
wait_window "ZAV" >/dev/null
start "$BIN/KZ947"
first=$LAST
MAIN=$(wait_window "0947 Morvath - v 1.6")

# A second copy is refused; the first goes on.
start "$BIN/KZ947"
wait_log "64|Quorvan|La Aplicación ya se encuentra en ejecución"
dismiss "Quorvan"
wait_exit "$LAST"
estado=0; wait "$LAST" || estado=$?
[ "$estado" -eq 1 ] || fail "the refused second copy ended with status $estado"
kill -0 "$first" || fail "the first copy ended"

# Salir from the menu ends it.
menu d s
wait_exit "$first"

# A database held under an exclusive lock by another process.
db=$(grep -i '^DBPath=' "$WINDIR/KZ000.INI" | cut -d= -f2- | tr -d '\r')$(grep -i '^DBName=' "$WINDIR/KZ000.INI" | cut -d= -f2- | tr -d '\r')
coproc LOCK { exec "$BUILD/tests/e2e_holdlock" "$db"; }
PIDS+=($LOCK_PID)
read -r -t 120 line <&"${LOCK[0]}" || fail "could not lock $db"
start "$BIN/KZ947"
wait_log "0|Error de Conección| 3051- Base esta bloqueda"
dismiss "Error de Conección"
wait_exit "$LAST"
echo "e2e startup: ok"
