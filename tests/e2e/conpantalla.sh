# The programs started on a desktop that names no Qt platform: the display probe finds
# the X server, so the host window and KZ947 open and the batch programs show their boxes
# on the screen. A Wayland display this Qt has no platform for changes nothing.
source "$(dirname "$0")/lib.sh" "$1"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
store_declaration 20100070970 201306
titulo="Error en la información a enviar"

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
start python3 "$(dirname "$0")/pantallamuda.py" ruta "$XDG_RUNTIME_DIR/wayland-mudo" > /dev/null
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-mudo" ] && break; sleep 0.1; done
export WAYLAND_DISPLAY=wayland-mudo
con_pantalla
echo "e2e conpantalla: ok"
