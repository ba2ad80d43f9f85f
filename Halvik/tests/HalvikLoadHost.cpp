// Loads the library by its path, as a host program links it, starts its I/O threads and
// unloads it again. Prints what it did; exits with 1 when a step fails.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s <library>\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    using Call = int (*)();
    auto init = reinterpret_cast<Call>(dlsym(library, "_Z8GSM_Initv"));
    auto startup = reinterpret_cast<Call>(dlsym(library, "_Z13GSM_StartupExv"));
    auto uninit = reinterpret_cast<Call>(dlsym(library, "_Z10GSM_UnInitv"));
    if (!init || !startup || !uninit)
        return 1;
    printf("init %d startup %d uninit %d\n", init(), startup(), uninit());
    return dlclose(library) == 0 ? 0 : 1;
}
