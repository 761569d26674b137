# The programs started where there is no screen, as a host may run them: no DISPLAY and
# no QT_QPA_PLATFORM, a DISPLAY left over from another session that names no X server,
# a display that takes the connection and never answers (a frozen X server, a forwarded
# port with nothing behind it), or, with Qt's Wayland platform installed, a Wayland
# display that does not answer as a compositor does. The batch programs end by
# themselves within seconds, with their message boxes on standard error, and the host
# sends through them; KZ947 and the host window say in Spanish that they need a screen.
source "$(dirname "$0")/lib.sh" "$1"
unset DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE

# The folder of Qt's platforms, given to the programs: without its Wayland platform the
# Wayland cases below would test nothing.
plataformas=${ZAV_QT_PLATAFORMAS:-}
[ -e "$plataformas/libqwayland-generic.so" ] ||
    fail "no Wayland platform in '$plataformas' (Debian package qt6-wayland)"
export QT_QPA_PLATFORM_PLUGIN_PATH=$plataformas

# corre STATUS PROGRAM ARGS...: the program ends within 20 seconds with STATUS; its
# standard error is left in $T/err.
corre() {
    local esperado=$1 programa=$2 estado=0
    shift 2
    timeout 20 "$BIN/$programa" "$@" > "$T/out" 2> "$T/err" || estado=$?
    [ "$estado" -ne 124 ] || fail "$programa is still waiting after 20 seconds: $(cat "$T/err")"
    [ "$estado" -eq "$esperado" ] || fail "$programa ended with $estado, not $esperado: $(cat "$T/err")"
    if grep -q "could not connect to display\|Reinstalling the application" "$T/err"; then
        fail "$programa: Qt's own abort: $(cat "$T/err")"
    fi
}

# no_err: nothing was written to standard error.
no_err() { [ ! -s "$T/err" ] || fail "standard error: $(cat "$T/err")"; }

# err_is TEXT: standard error holds exactly TEXT (a line end after it).
err_is() {
    printf '%s\n' "$1" > "$T/esperado"
    cmp -s "$T/err" "$T/esperado" || fail "standard error: $(cat -A "$T/err"), not $(cat -A "$T/esperado")"
}

tmp=$T/host/TMP
store_declaration 20100070970 201305
store_declaration 20100070970 201306

# kz947_sin_pantalla: KZ947 cannot work without a screen, and says so in one line, kept
# in $T/kz947.
kz947_sin_pantalla() {
    corre 1 KZ947
    grep -q "^KZ947 no puede iniciarse: no hay una pantalla" "$T/err" || fail "KZ947 said: $(cat "$T/err")"
    [ "$(wc -l < "$T/err")" -eq 1 ] || fail "KZ947 said more: $(cat "$T/err")"
    cp "$T/err" "$T/kz947"
}

# sin_pantalla: every program, the same way each time the screen is missing.
sin_pantalla() {
    rm -f "$tmp"/06*.TXT "$tmp"/06*.ERR "$tmp"/0947*.TXT

    # 0947CNSINF: a clean declaration shows nothing; a failed one its box; one that is not
    # stored cannot be checked.
    corre 0 0947CNSINF "0620100070970    0947201305000000000"
    no_err
    [ ! -e "$tmp/062010007097009472013050.TXT" ] || fail "a marker for a clean declaration"
    corre 1 0947CNSINF "0620100070970    0947201306000000000"
    err_is "Error en la información a enviar: Existen datos inconsistentes en la información a enviar. Revisar el archivo $tmp/062010007097009472013060.ERR"
    [ "$(cat "$tmp/062010007097009472013060.TXT")" = $'0947 ERROR\r' ] || fail "no marker"
    [ -s "$tmp/062010007097009472013060.ERR" ] || fail "no report"
    corre 2 0947CNSINF "0620100070970    0947201307000000000"
    err_is "Error al verificar la información a enviar: No se pudo verificar la información a enviar: la declaración 20100070970 del periodo 201307 no está grabada. Se grabó la marca de error en el archivo $tmp/062010007097009472013070.TXT"
    [ "$(cat "$tmp/062010007097009472013070.TXT")" = $'0947 ERROR\r' ] || fail "no marker of an unchecked declaration"

    # 0947REP: a receipt shows nothing; a refused command line its box.
    corre 0 0947REP "0620100070970    0947201305000000555"
    no_err
    [ -s "$tmp/0947201305000000555.TXT" ] || fail "no receipt in TMP"
    corre 1 0947REP "0620100070970    094720130/000000555"
    err_is "Presentación Telemática: La línea de comando no es válida: el campo periodo contiene \"/\", \"\\\", \"..\" o un carácter de control. No se generó ningún archivo."

    # TAB947: installing again shows nothing; with no configuration its box.
    corre 0 TAB947
    no_err
    mkdir -p "$T/vacio"
    WINDIR=$T/vacio corre 1 TAB947
    err_is "Mensaje: Debe instalar primero el ZAV "

    kz947_sin_pantalla

    # Nor can the host window; the host's commands need no screen.
    corre 1 integrador
    grep -q "^integrador no puede iniciarse: no hay una pantalla" "$T/err" || fail "integrador said: $(cat "$T/err")"
    corre 0 integrador send 20100070970 201305
    grep -q "^Correlativo=" "$T/out" || fail "integrador send said: $(cat "$T/out")"
}

sin_pantalla

# A DISPLAY that names no X server: no socket, no lock file of one, and nothing that takes
# a connection there (a server of another container holds only an abstract socket).
nadie() {
    local estado=0
    [ ! -e "/tmp/.X11-unix/X$1" ] && [ ! -e "/tmp/.X$1-lock" ] || return 1
    timeout 5 xdpyinfo -display ":$1" > /dev/null 2>&1 || estado=$?
    [ "$estado" -eq 1 ]
}
n=37
until nadie "$n"; do n=$((n + 1)); done
export DISPLAY=:$n
sin_pantalla
grep -q ":$n" "$T/kz947" || fail "KZ947 does not name the display: $(cat "$T/kz947")"

# muda ARGS...: a display of pantallamuda.py's that never answers; sets MUDA to its number.
muda() {
    start python3 "$(dirname "$0")/pantallamuda.py" "$@" > "$T/muda"
    wait_for "no silent display" test -s "$T/muda"
    MUDA=$(head -n1 "$T/muda")
    [ -n "$MUDA" ] || fail "no silent display"
}

# Wayland displays that take the connection and give no compositor's answer: Qt would
# stay with each, waiting for ever. Every program ends by itself as without a screen;
# KZ947 names the display that did not answer.
unset DISPLAY
muda ruta "$XDG_RUNTIME_DIR/wayland-calla" calla
export WAYLAND_DISPLAY=wayland-calla
sin_pantalla
grep -q "wayland-calla" "$T/kz947" || fail "KZ947 does not name the Wayland display: $(cat "$T/kz947")"
for respuesta in byte basura evento cierra helada; do
    muda ruta "$XDG_RUNTIME_DIR/wayland-$respuesta" "$respuesta"
    export WAYLAND_DISPLAY=wayland-$respuesta
    corre 0 0947CNSINF "0620100070970    0947201305000000000"
    no_err
    corre 1 0947REP "0620100070970    094720130/000000555"
    grep -q "^Presentación Telemática: La línea de comando no es válida" "$T/err" ||
        fail "0947REP with wayland-$respuesta said: $(cat "$T/err")"
    kz947_sin_pantalla
    grep -q "wayland-$respuesta" "$T/kz947" || fail "KZ947 does not name the Wayland display: $(cat "$T/kz947")"
done
unset WAYLAND_DISPLAY

# A Wayland session names no display: Qt goes to the compositor's usual one, wayland-0.
muda ruta "$XDG_RUNTIME_DIR/wayland-0" calla
export XDG_SESSION_TYPE=wayland
corre 0 0947CNSINF "0620100070970    0947201305000000000"
no_err
kz947_sin_pantalla
grep -q "wayland-0" "$T/kz947" || fail "KZ947 does not name the Wayland display: $(cat "$T/kz947")"
unset XDG_SESSION_TYPE

# X servers that take the connection and never answer, over TCP and on a local socket.
muda tcp
export DISPLAY=127.0.0.1:$MUDA
sin_pantalla
grep -q "127.0.0.1:$MUDA" "$T/kz947" || fail "KZ947 does not name the display: $(cat "$T/kz947")"
muda unix
export DISPLAY=:$MUDA
sin_pantalla
echo "e2e sinpantalla: ok"
