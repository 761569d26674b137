# The programs started on a desktop that names no Qt platform: the display probe finds
# the X server, so the host window and KZ947 open and the batch programs show their boxes
# on the screen. With Qt's Wayland platform installed, a Wayland display beside it that
# is silent, closes or hangs changes nothing: the programs use the X server.
source "$(dirname "$0")/lib.sh" "$1"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE
plataformas=${ZAV_QT_PLATAFORMAS:-}
[ -e "$plataformas/libqwayland-generic.so" ] ||
    fail "no Wayland platform in '$plataformas' (Debian package qt6-wayland)"
export QT_QPA_PLATFORM_PLUGIN_PATH=$plataformas
store_declaration 20100070970 201305
store_declaration 20100070970 201306
titulo="Error en la información a enviar"

# A server that ends as its last client leaves (most reset then, as xvfb-run's does): the
# probe's own connection must not be that client before Qt's is made.
Xvfb -displayfd 3 -terminate -nolisten tcp -screen 0 640x480x24 3> "$T/display" 2> /dev/null &
PIDS+=($!)
wait_for "the terminating X server did not start" test -s "$T/display"
estado=0
DISPLAY=:$(cat "$T/display") timeout 20 "$BIN/0947CNSINF" "0620100070970    0947201305000000000" 2> "$T/err" ||
    estado=$?
[ "$estado" -eq 0 ] || fail "0947CNSINF on a server of its own ended with $estado: $(cat "$T/err")"

con_pantalla() {
    start "$BIN/integrador"
    local host=$LAST
    wait_window "ZAV" > /dev/null
    start "$BIN/KZ947"
    wait_window "0947 Morvath - v 1.6" > /dev/null
    kill "$LAST"
    wait_exit "$LAST"
    # June 2013 fails the check: its box waits on the screen for an answer.
    start "$BIN/0947CNSINF" "0620100070970    0947201306000000000"
    dismiss "$titulo"
    wait_exit "$LAST"
    kill "$host"
    wait_exit "$host"
}

con_pantalla
for respuesta in calla cierra helada; do
    start python3 "$(dirname "$0")/pantallamuda.py" ruta "$XDG_RUNTIME_DIR/wayland-$respuesta" "$respuesta" \
        > "$T/muda"
    wait_for "no Wayland display wayland-$respuesta" test -s "$T/muda"
    export WAYLAND_DISPLAY=wayland-$respuesta
    con_pantalla
done
echo "e2e conpantalla: ok"
