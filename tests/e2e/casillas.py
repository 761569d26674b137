# casillas.py XWD: the boxes the window shows, top to bottom and left to right, one a line:
# "C X Y" with C the box's colour (W white, G grey, C cyan) and X Y its centre in the
# window. A box is a filled rectangle of one of the three box colours.
import struct
import sys

COLORES = {(255, 255, 255): "W", (192, 192, 192): "G", (0, 255, 255): "C"}


def lee_xwd(ruta):
    data = open(ruta, "rb").read()
    h = struct.unpack(">25I", data[:100])
    cabecera, ancho, alto, orden, bpp, bpl, ncolores = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    if bpp not in (24, 32):
        sys.exit(f"casillas.py: {bpp} bits per pixel")
    pixeles = data[cabecera + ncolores * 12:]
    return ancho, alto, bpl, orden, bpp // 8, pixeles


def main():
    ancho, alto, bpl, orden, n, px = lee_xwd(sys.argv[1])
    # Runs of one box colour in each line: (y, x0, x1, letter).
    tramos = []
    for y in range(alto):
        fila = px[y * bpl:y * bpl + ancho * n]
        x = 0
        while x < ancho:
            b = fila[x * n:x * n + n]
            c = COLORES.get((b[2], b[1], b[0]) if orden == 0 else (b[n - 3], b[n - 2], b[n - 1]))
            if not c:
                x += 1
                continue
            x0 = x
            while x < ancho and fila[x * n:x * n + n] == b:
                x += 1
            tramos.append((y, x0, x - 1, c))
    # Runs of the same colour that touch from one line to the next make one region.
    padre = list(range(len(tramos)))

    def raiz(i):
        while padre[i] != i:
            padre[i] = padre[padre[i]]
            i = padre[i]
        return i

    por_linea = {}
    for i, t in enumerate(tramos):
        por_linea.setdefault(t[0], []).append(i)
    for i, (y, x0, x1, c) in enumerate(tramos):
        for j in por_linea.get(y - 1, []):
            _, a0, a1, ac = tramos[j]
            if ac == c and a0 <= x1 and x0 <= a1:
                padre[raiz(i)] = raiz(j)
    regiones = {}
    for i, (y, x0, x1, c) in enumerate(tramos):
        r = regiones.setdefault(raiz(i), [x0, y, x1, y, 0, c])
        r[0] = min(r[0], x0)
        r[2] = max(r[2], x1)
        r[3] = y
        r[4] += x1 - x0 + 1
    cajas = []
    for x0, y0, x1, y1, n, c in regiones.values():
        w, h = x1 - x0 + 1, y1 - y0 + 1
        # A box: wider than an option button, one line high, mostly filled.
        if w >= 30 and 10 <= h <= 40 and n >= 0.6 * w * h:
            cajas.append((y0, x0, c, (x0 + x1) // 2, (y0 + y1) // 2, x1))
    for y0, x0, c, cx, cy, x1 in sorted(cajas):
        print(c, cx, cy, x1)


main()
