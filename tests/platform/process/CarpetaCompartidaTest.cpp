// The real programs in a host folder that the users of one machine share: two copies of a
// program started together.
#include "tests/platform/process/HostPrueba.h"

namespace {

using namespace host_prueba;

using CarpetaCompartida = HostPrueba;

// Two copies started at the same moment, the first one slow between making its lock file
// and locking it: the second must not take that lock for one a killed copy left.
TEST_F(CarpetaCompartida, OfTwoCopiesStartedTogetherOneRuns)
{
    env_.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(INYECTA_FALLAS));
    env_.insert(QStringLiteral("ZAV_PAUSA_BLOQUEO_MS"), QStringLiteral("300"));
    for (int par = 0; par < 4; ++par) {
        SCOPED_TRACE(par);
        auto a = Inicia(QStringLiteral(PROGRAMA_0947CNSINF), {kLinea});
        auto b = Inicia(QStringLiteral(PROGRAMA_0947CNSINF), {kLinea});
        const Salida sa = Espera(*a);
        const Salida sb = Espera(*b);
        EXPECT_EQ(int(sa.err.contains(kOtraCopia)) + int(sb.err.contains(kOtraCopia)), 1)
            << sa.err.toStdString() << "\n" << sb.err.toStdString();
        EXPECT_EQ(QDir(Run()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
}

} // namespace
