#include "app/demarrage.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <optional>
#include <unistd.h>

#include "app/cache_webview.hpp"
#include "app/configuration.hpp"
#include "app/contrat.hpp"
#include "app/enregistrement.hpp"
#include "app/journal_processus.hpp"
#include "app/sortie.hpp"
#include "features/chat/manager/chat_manager.hpp"
#include "hote/application.hpp"
#include "lib/contrat/verification.hpp"
#include "lib/fil_pile.hpp"
#include "lib/journal.hpp"
#include "obs/client/obs_client.hpp"
#include "plateforme/dossiers.hpp"
#include "plateforme/environnement.hpp"
#include "plateforme/instances.hpp"
#include "plateforme/sortie_audio.hpp"
#include "reseau/http_client_partage.hpp"
#include "serveur/connexions.hpp"

namespace {

[[noreturn]] void arret_fatal(std::string_view message, std::string_view erreur) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(message.size()), message.data(),
                 static_cast<int>(erreur.size()), erreur.data());
    std::fflush(stderr);
    std::_Exit(101);
}

// Until the host handles them as exit requests, SIGINT and SIGTERM stay pending instead of killing the
// process half-way through its start. Threads started from here on inherit the mask, so these signals
// only ever reach the main thread.
void differer_signaux_de_sortie() {
    sigset_t signaux;
    sigemptyset(&signaux);
    sigaddset(&signaux, SIGINT);
    sigaddset(&signaux, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signaux, nullptr);
}

// Two allocator arenas for the whole program instead of one per thread at work. With one each, every thread
// of the runtime grew its own arena under a busy chat (at 500 messages a second the program's memory rose by
// some 5 MB a minute, a little in each arena, and did not come back); with two it stayed flat.
void limiter_arenas_allocation() { ::mallopt(M_ARENA_MAX, 2); }

void terminer_anciennes_instances() {
    for (const pid_t pid : plateforme::autres_instances_de_ce_programme()) {
        journal::info(journal::cible_racine, "[App] Ancienne instance détectée (PID {}), arrêt...", pid);
        plateforme::terminer_processus(pid);
    }
}

// The program's own sound output, before any other process of ours starts: the web view's processes
// find it in PULSE_SINK. Without a sound server the program plays on the default output as before.
std::optional<plateforme::SortieAudio> preparer_sortie_audio() {
    // A restart hands its PULSE_SINK down: that one is the program's, not the user's choice.
    auto choisie = plateforme::variable_environnement("PULSE_SINK");
    const bool heritee = choisie == plateforme::nom_sortie_audio;
    if (heritee) choisie.reset();
    auto sortie = plateforme::preparer_sortie_audio(choisie);
    if (!sortie) {
        journal::info(journal::cible_racine, "[App] Sortie audio du programme indisponible ({}) : son sur la sortie par défaut",
                      sortie.error());
        if (heritee) ::unsetenv("PULSE_SINK");
        return std::nullopt;
    }
    ::setenv("PULSE_SINK", sortie->puits.c_str(), 1);
    plateforme::definir_moniteur_programme(sortie->moniteur);
    journal::info(journal::cible_racine, "[App] Sortie audio du programme : {} (OBS capte {})", sortie->puits, sortie->moniteur);
    return std::move(*sortie);
}

}  // namespace

void demarrer_app() {
    // Before any thread: an arena is given to a thread when it first allocates.
    limiter_arenas_allocation();
    differer_signaux_de_sortie();
    // Before any thread or file: the overlay server sizes its connection cap from this limit.
    relever_limite_descripteurs();
    if (auto fichier = journal::installer_journal_processus(plateforme::dossier_programme_local())) {
        journal::ecrire_banniere(*fichier);
    }

    terminer_anciennes_instances();
    // Before the runtime's threads: the environment is changed while nothing else reads it.
    const auto sortie_audio = preparer_sortie_audio();
    preparer_moteur_web();

    // Test runs ask for every answer and event to be checked against the contract with the page; a
    // difference is logged, and the test that drove the program fails on it.
    if (const char* verifier = std::getenv("QIV_CONTRAT_VERIFIER"); verifier && std::string_view(verifier) == "1") {
        contrat::activer_verification(
            contrat_page(), [](const std::string& texte) { journal::erreur(journal::cible_racine, "{}", texte); });
    }

    if (auto base = plateforme::base_donnees_locales()) {
        reinitialiser_cache_webview(*base / plateforme::identifiant_app);
    }

    auto etats = std::make_shared<Etats>();
    auto obs = ObsClient::nouveau();
    auto chat = ChatManager::nouveau();

    auto runtime = std::make_shared<Runtime>();
    etats->enregistrer(obs);
    etats->enregistrer(chat);
    auto http = HttpClientPartage::nouveau();
    if (!http) arret_fatal("Impossible de créer le client HTTP partagé (HttpClientPartage::nouveau)", http.error());
    etats->enregistrer(std::make_shared<HttpClientPartage>(std::move(*http)));
    auto registre = std::make_shared<Registre>();
    enregistrer_toutes_les_commandes(*registre);

    Resultat<ContexteApplication> contexte = echec("non construit");
    constexpr std::size_t pile_contexte = 8 * 1024 * 1024;
    if (auto fil = executer_sur_fil(pile_contexte, [&] { contexte = creer_contexte(); }); !fil) {
        arret_fatal("unable to create thread with 8MiB stack", fil.error());
    }
    if (!contexte) {
        std::fprintf(stderr, "Le contexte d'application généré a échoué lors de sa création : %s\n",
                     contexte.error().c_str());
        std::_Exit(101);
    }

    PreparationHote preparation{
        .runtime = runtime,
        .etats = etats,
        .registre = registre,
        .contexte = std::move(*contexte),
        .configurer = [etats, runtime](AppHandle& app) { return configurer_app(app, *etats, *runtime); },
        .sur_evenement = [etats, runtime](AppHandle& app, EvenementRun evenement) {
            gerer_evenement_run(app, *etats, *runtime, evenement);
        },
    };
    const auto code = executer_application(std::move(preparation));
    if (sortie_audio) plateforme::retirer_sortie_audio(*sortie_audio);
    if (!code) arret_fatal("Erreur lors du lancement de QIV Dashboard", code.error());
    runtime->arreter();
    std::exit(*code);
}
