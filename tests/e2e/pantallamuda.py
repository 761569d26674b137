# A display that takes connections and never answers: a frozen X server, a forwarded
# port with nothing behind it, a compositor that hangs.
#
#   pantallamuda.py tcp          X over TCP on 127.0.0.1: prints N, for DISPLAY=127.0.0.1:N
#   pantallamuda.py unix         X on a local (abstract) socket: prints N, for DISPLAY=:N
#   pantallamuda.py ruta RUTA    a socket at RUTA (a Wayland display): prints 0
#
# It accepts every connection, reads nothing, writes nothing, and ends when killed or
# after ten minutes.
import os
import select
import socket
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


modo = sys.argv[1]
if modo == "tcp":
    servidor, n = escucha_x(socket.AF_INET, lambda n: ("127.0.0.1", 6000 + n))
elif modo == "unix":
    servidor, n = escucha_x(socket.AF_UNIX, lambda n: "\0/tmp/.X11-unix/X%d" % n)
elif modo == "ruta":
    servidor, n = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM), 0
    servidor.bind(sys.argv[2])
else:
    sys.exit("usage: pantallamuda.py tcp | unix | ruta RUTA")
servidor.listen(64)
print(n, flush=True)

abiertas = []
fin = time.monotonic() + 600
while time.monotonic() < fin:
    if select.select([servidor], [], [], 1)[0]:
        abiertas.append(servidor.accept()[0])
