// The overlay server alone, in a runtime shaped as the program's (the same workers, the same start),
// for load generators that measure a process of their own (../shared/tools/relay-bench): its figures
// are then the server's, not those of the whole window and its web views.
//
//   build-rel/bench/bench_serveur_seul [PORT]     (0 or nothing: a free port)
//
// Prints "port P pid N" once it listens, serves until SIGINT or SIGTERM, then stops the server.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <boost/asio/use_future.hpp>

#include "lib/runtime.hpp"
#include "serveur/serveur_diffusion.hpp"

int main(int argc, char** argv) {
    sigset_t signaux;
    sigemptyset(&signaux);
    sigaddset(&signaux, SIGINT);
    sigaddset(&signaux, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signaux, nullptr);

    const auto port = static_cast<std::uint16_t>(argc > 1 ? std::atoi(argv[1]) : 0);
    char modele[] = "/tmp/serveur-seul-XXXXXX";
    const char* dossier = ::mkdtemp(modele);
    if (!dossier) return 1;

    Runtime runtime;
    auto serveur = ServeurDiffusion::nouveau(std::nullopt, std::filesystem::path(dossier) / "medias");
    OptionsDemarrage options{.port_prefere = port, .liberation = {}};
    auto lie = asio::co_spawn(runtime.executeur(), serveur->demarrer(runtime.pool_bloquant(), options),
                              asio::use_future)
                   .get();
    if (!lie) {
        std::fprintf(stderr, "%s\n", lie.error().c_str());
        return 1;
    }
    std::printf("port %u pid %d\n", static_cast<unsigned>(*lie), static_cast<int>(::getpid()));
    std::fflush(stdout);

    int recu = 0;
    sigwait(&signaux, &recu);
    serveur->arreter();
    runtime.arreter();
    std::error_code ignore;
    std::filesystem::remove_all(dossier, ignore);
    return 0;
}
