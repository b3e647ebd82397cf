// CTest labels: tsan
// Freeing the preferred port: only an older instance of this program is ended. The holders are real
// processes: a copy of the Python interpreter, named like our executable (an instance of ours) or not.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/use_future.hpp>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "aides/client_local.hpp"
#include "aides/processus.hpp"
#include "lib/identite.hpp"
#include "lib/runtime.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace {

constexpr std::string_view ecoute = R"(
import signal, socket, sys
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
print("pret", flush=True)
# Holds on until the test ends it (two minutes at most if it never does).
signal.sigtimedwait([signal.SIGTERM], 120)
)";

using aides::port_libre;

// A listener on `port` whose executable file is named `nom`.
std::unique_ptr<aides::Processus> lancer_ecoute(const aides::DossierTemporaire& dossier, const std::string& nom,
                                                std::uint16_t port) {
    const auto interprete = dossier / nom;
    std::filesystem::copy_file(std::filesystem::canonical("/usr/bin/python3"), interprete);
    std::filesystem::permissions(interprete, std::filesystem::perms::owner_all);
    auto processus = std::make_unique<aides::Processus>(
        std::vector<std::string>{interprete.string(), "-c", std::string(ecoute), std::to_string(port)});
    EXPECT_TRUE(aides::attendre_que([&] { return processus->sortie().find("pret") != std::string::npos; },
                                    std::chrono::seconds(20)));
    return processus;
}

Resultat<std::uint16_t> demarrer(Runtime& runtime, ServeurDiffusion& serveur, std::uint16_t prefere) {
    OptionsDemarrage options{.port_prefere = prefere};
    auto futur = asio::co_spawn(runtime.executeur(), serveur.demarrer(runtime.pool_bloquant(), std::move(options)),
                                asio::use_future);
    if (futur.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return echec("démarrage sans fin");
    return futur.get();
}

TEST(LiberationPort, UneAncienneInstanceDuProgrammeEstTermineeEtLePortRepris) {
    aides::DossierTemporaire dossier;
    Runtime runtime{2, 2};
    const auto prefere = port_libre();
    auto instance = lancer_ecoute(dossier, std::string(nom_executable), prefere);
    aides::CaptureJournal journal;
    auto serveur = ServeurDiffusion::nouveau(std::nullopt, dossier / "medias");
    auto lie = demarrer(runtime, *serveur, prefere);
    ASSERT_TRUE(lie.has_value()) << lie.error();
    EXPECT_EQ(*lie, prefere);
    EXPECT_TRUE(instance->attendre(std::chrono::seconds(5)).has_value());
    const auto p = std::to_string(prefere);
    EXPECT_TRUE(journal.contient("[Serveur] Port " + p + " occupé ("));
    EXPECT_TRUE(journal.contient("[Serveur] Tuage du processus PID " + std::to_string(instance->pid()) +
                                 " sur le port " + p));
    EXPECT_TRUE(journal.contient("[Serveur] Bindé sur le port préféré " + p + " (après libération)"));
    serveur->arreter();
}

TEST(LiberationPort, UnAutreProgrammeGardeSonPort) {
    aides::DossierTemporaire dossier;
    Runtime runtime{2, 2};
    const auto prefere = port_libre();
    auto autre = lancer_ecoute(dossier, "serveur-de-developpement", prefere);
    aides::CaptureJournal journal;
    auto serveur = ServeurDiffusion::nouveau(std::nullopt, dossier / "medias");
    auto lie = demarrer(runtime, *serveur, prefere);
    ASSERT_TRUE(lie.has_value()) << lie.error();
    EXPECT_NE(*lie, prefere);
    EXPECT_TRUE(autre->vivant());
    EXPECT_FALSE(journal.contient("Tuage"));
    EXPECT_TRUE(journal.contient("fallback sur port libre"));
    serveur->arreter();
}

}  // namespace
