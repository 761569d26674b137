// Preloaded into a real 0947CNSINF: one step on the files of TMP fails or waits, as on a
// failing disk or beside another program busy in the same folder.
// ZAV_FALLA_RENOMBRA: a rename (by path or in a folder) onto a name that ends so fails with EIO.
// ZAV_DEMORA_BORRADO: the removal of a file whose name ends so waits 50 ms first.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

bool Termina(const char* ruta, const char* variable)
{
    const char* fin = std::getenv(variable);
    if (!ruta || !fin || !*fin)
        return false;
    const size_t n = std::strlen(ruta), m = std::strlen(fin);
    return n >= m && std::strcmp(ruta + n - m, fin) == 0;
}

} // namespace

extern "C" int rename(const char* viejo, const char* nuevo)
{
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    if (Termina(nuevo, "ZAV_FALLA_RENOMBRA")) {
        errno = EIO;
        return -1;
    }
    return real(viejo, nuevo);
}

extern "C" int renameat(int carpetaVieja, const char* viejo, int carpetaNueva, const char* nuevo)
{
    static const auto real =
        reinterpret_cast<int (*)(int, const char*, int, const char*)>(dlsym(RTLD_NEXT, "renameat"));
    if (Termina(nuevo, "ZAV_FALLA_RENOMBRA")) {
        errno = EIO;
        return -1;
    }
    return real(carpetaVieja, viejo, carpetaNueva, nuevo);
}

extern "C" int unlink(const char* ruta)
{
    static const auto real = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "unlink"));
    if (Termina(ruta, "ZAV_DEMORA_BORRADO"))
        usleep(50000);
    return real(ruta);
}

extern "C" int unlinkat(int carpeta, const char* ruta, int banderas)
{
    static const auto real = reinterpret_cast<int (*)(int, const char*, int)>(dlsym(RTLD_NEXT, "unlinkat"));
    if (Termina(ruta, "ZAV_DEMORA_BORRADO"))
        usleep(50000);
    return real(carpeta, ruta, banderas);
}
