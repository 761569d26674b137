# A display that takes connections and never gives the answer a client waits for: a
# frozen X server, a forwarded port with nothing behind it, a compositor that hangs or
# answers wrongly.
#
#   pantallamuda.py tcp                 X over TCP on 127.0.0.1: prints N, for DISPLAY=127.0.0.1:N
#   pantallamuda.py unix                X on a local (abstract) socket: prints N, for DISPLAY=:N
#   pantallamuda.py ruta RUTA [MODO]    a socket at RUTA (a Wayland display): prints 0
#
# Each connection is accepted and then, by MODO (calla when none is given):
#   calla    nothing is read nor written
#   byte     one byte is written
#   basura   bytes that are no Wayland message
#   evento   a well-formed Wayland event that is not the one asked for (wl_display.delete_id)
#   cierra   the connection is closed at once
#   helada   not even accepted: a compositor that hangs before its accept
# It ends when killed or after ten minutes.
import os
import select
import socket
import struct
import sys
import time


# Numbers well above those xvfb-run hands out (99 and on).
def escucha_x(familia, direccion):
    for n in range(537, 1000):
        s = socket.socket(familia, socket.SOCK_STREAM)
        try:
            s.bind(direccion(n))
        except OSError:
            s.close()
            continue
        if familia == socket.AF_UNIX and (os.path.exists("/tmp/.X11-unix/X%d" % n) or
                                          os.path.exists("/tmp/.X%d-lock" % n)):
            s.close()
            continue
        return s, n
    sys.exit("no free display number")


# What each mode writes on a connection it keeps.
ESCRITO = {
    "calla": b"",
    "byte": b"\x01",
    "basura": b"no es un mensaje de Wayland\n",
    # object 1 (wl_display), 12 bytes, opcode 1 (delete_id), of object 5
    "evento": struct.pack("<III", 1, (12 << 16) | 1, 5),
}

modo = sys.argv[1]
respuesta = "calla"
if modo == "tcp":
    servidor, n = escucha_x(socket.AF_INET, lambda n: ("127.0.0.1", 6000 + n))
elif modo == "unix":
    servidor, n = escucha_x(socket.AF_UNIX, lambda n: "\0/tmp/.X11-unix/X%d" % n)
elif modo == "ruta" and len(sys.argv) > 2:
    servidor, n = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM), 0
    servidor.bind(sys.argv[2])
    respuesta = sys.argv[3] if len(sys.argv) > 3 else "calla"
else:
    sys.exit("usage: pantallamuda.py tcp | unix | ruta RUTA [calla|byte|basura|evento|cierra|helada]")
if respuesta not in ESCRITO and respuesta not in ("cierra", "helada"):
    sys.exit("unknown mode: " + respuesta)
servidor.listen(64)
print(n, flush=True)

abiertas = []
fin = time.monotonic() + 600
while time.monotonic() < fin:
    if respuesta == "helada":
        time.sleep(1)
        continue
    if not select.select([servidor], [], [], 1)[0]:
        continue
    conexion = servidor.accept()[0]
    if respuesta == "cierra":
        conexion.close()
        continue
    if ESCRITO[respuesta]:
        conexion.sendall(ESCRITO[respuesta])
    abiertas.append(conexion)
