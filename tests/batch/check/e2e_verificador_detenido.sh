# The host stops a check whose message box no one answers. Whatever the box says, the
# check's answer is already in TMP when it is given: the declaration's file is the error
# marker, and the host never finds the declaration ready to send. Each checker here is
# killed as soon as its box is given.
source "$(dirname "$0")/../../e2e/lib.sh" "$1"
db=$(db_file)
python3 - "$db" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
for periodo in ("201305", "201306", "201307"):
    c.execute("INSERT INTO CAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, estado) "
              "VALUES (6, '20100070970', ?, '0947', 0, 1)", (periodo,))
# July 2013: a box row without a value, on which the check stops.
c.execute("INSERT INTO DET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, CASILLA, i_valor) "
          "VALUES (6, '20100070970', '201307', '0947', 0, '473', NULL)")
c.commit()
PY
tmp=$T/host/TMP
ini=$WINDIR/KZ000.INI
cp "$ini" "$T/ini"
printf '0947 ERROR\r\n' > "$T/marca"

# The host's line and the declaration's files in TMP, for a period of the taxpayer.
linea() { printf '0620100070970    0947%s000000000' "$1"; }
base() { echo "$tmp/06201000709700947${1}0"; }

# wait_log_start TEXT: a message box whose "style|title|text" starts with TEXT was given.
logged_start() { awk -v p="$1" 'index($0, p) == 1 { f = 1 } END { exit !f }' "$ZAV_MSGBOX_LOG"; }
wait_log_start() { wait_for "no message box: $1" logged_start "$1"; }

# checker PERIOD [COMMAND PREFIX...]: 0947CNSINF started on the declaration, whose file
# in TMP is the host's; CHECKER is its pid.
checker() {
    local periodo=$1
    shift
    printf 'HOST\r\n' > "$(base "$periodo").TXT"
    start "$@" "$BIN/0947CNSINF" "$(linea "$periodo")"
    CHECKER=$LAST
}

# stopped PID PERIOD WHAT: the host kills the checker; the declaration is marked.
stopped() {
    kill -9 "$1"
    wait "$1" 2>/dev/null || true
    cmp -s "$(base "$2").TXT" "$T/marca" ||
        fail "$3: stopped at its box, the declaration's file reads '$(cat -A "$(base "$2").TXT" 2>&1)'"
}

# A rule fails (June 2013): the box says so. It is left waiting while a second copy is
# started on May 2013 and refused: its box too comes after its marker.
checker 201306
primero=$CHECKER
wait_log "16|Error en la información a enviar|Existen datos inconsistentes en la información a enviar. Revisar el archivo $(base 201306).ERR"
checker 201305
wait_log "64|Presentación Telemática|La aplicación ya se encuentra en Ejecución"
stopped "$CHECKER" 201305 "a second copy"
stopped "$primero" 201306 "a rule that failed"
[ -s "$(base 201306).ERR" ] || fail "no report of the rule that failed"

# An error inside the check (July 2013).
checker 201307
wait_log "16|Validación|Error en la validación de las casillas"
stopped "$CHECKER" 201307 "an error while checking"

# A declaration that is not stored (August 2013).
checker 201308
wait_log_start "16|Error al verificar la información a enviar|No se pudo verificar la información a enviar: la declaración"
stopped "$CHECKER" 201308 "a declaration not stored"

# A database that cannot be opened.
sed -i 's/^DBName=.*/DBName=NADA.MDB\r/I' "$ini"
checker 201306
wait_log_start "0|Error de Conección|"
stopped "$CHECKER" 201306 "a database that cannot be opened"
cp "$T/ini" "$ini"

# The configuration cannot be rewritten (a full disk): the warning is given, and the
# check has decided before it.
for _ in $(seq 200); do printf '; comentario del host\r\n'; done >> "$ini"
: > "$ZAV_MSGBOX_LOG"
checker 201306 bash -c "trap '' XFSZ; ulimit -f 4; exec \"\$0\" \"\$@\""
wait_log_start "48|Error de Configuración|No se pudo grabar la clave SystemDB"
stopped "$CHECKER" 201306 "a configuration that cannot be written"
cp "$T/ini" "$ini"

# Through the host's send, which stops the checker past its limit: nothing is sent and
# the declaration is marked.
: > "$ZAV_MSGBOX_LOG"
printf 'HOST\r\n' > "$(base 201306).TXT"
estado=0
ZAV_ESPERA_LOTE=10 "$BIN/integrador" send 20100070970 201306 2> "$T/send.err" || estado=$?
[ "$estado" -ne 0 ] || fail "the send went through"
grep -q "^16|Error en la información a enviar|" "$ZAV_MSGBOX_LOG" ||
    fail "the checker gave no box before the host stopped it: $(cat "$T/send.err")"
grep -q "0947CNSINF no terminó en 10 segundos y se detuvo" "$T/send.err" || fail "send said: $(cat "$T/send.err")"
cmp -s "$(base 201306).TXT" "$T/marca" || fail "send: the declaration's file reads '$(cat -A "$(base 201306).TXT")'"
enviadas=$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM HCAB").fetchone()[0])' "$db")
[ "$enviadas" = 0 ] || fail "a declaration was sent"
echo "e2e verificador detenido: ok"
