#include "batch/startup/AvisosLote.h"

#include "batch/startup/EstadoLote.h"
#include "platform/ui/MsgBox.h"

#include <vector>

namespace zav::lote {

void Avisa(const QString& texto, int estilo, const QString& titulo)
{
    EstadoLote& l = Lote();
    if (l.RetieneAvisos)
        l.Avisos.push_back({texto, estilo, titulo});
    else
        MsgBox(texto, estilo, titulo);
}

void RetieneAvisos() { Lote().RetieneAvisos = true; }

void MuestraAvisos()
{
    EstadoLote& l = Lote();
    l.RetieneAvisos = false;
    // Taken out first: a box shown here that ends the program shows none twice.
    std::vector<EstadoLote::Aviso> avisos;
    avisos.swap(l.Avisos);
    for (const EstadoLote::Aviso& a : avisos)
        MsgBox(a.Texto, a.Estilo, a.Titulo);
}

} // namespace zav::lote
