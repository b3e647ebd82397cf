// A host without windows: the GLib main loop, with SIGINT and SIGTERM as exit requests. It runs the
// program's core (runtime, states, dispatcher) until the windowed host takes its place.
#include "hote/application.hpp"

#include <csignal>

#include <glib-unix.h>
#include <glib.h>

#include "plateforme/dossiers.hpp"

namespace {

class AppHandleSansFenetre final : public AppHandle {
public:
    explicit AppHandleSansFenetre(GMainLoop* boucle) : boucle_(boucle) {}

    void emettre(std::string_view, const Json&) override {}

    Resultat<std::filesystem::path> dossier(DossierApp quel) const override {
        const auto base = quel == DossierApp::donnees ? plateforme::base_donnees_app() : plateforme::base_donnees_locales();
        if (quel == DossierApp::ressources) {
            if (auto d = plateforme::dossier_executable()) return *d;
            return echec("dossier de l'exécutable introuvable");
        }
        if (!base) return echec("HOME et XDG_*_HOME absents");
        return *base / plateforme::identifiant_app;
    }

    asio::awaitable<bool> fenetre_existe(std::string) override { co_return false; }
    asio::awaitable<Resultat<void>> ouvrir_fenetre(OptionsFenetre) override { co_return echec("aucune fenêtre"); }
    asio::awaitable<Resultat<void>> focaliser_fenetre(std::string) override { co_return echec("aucune fenêtre"); }
    asio::awaitable<Resultat<void>> fermer_fenetre(std::string) override { co_return echec("aucune fenêtre"); }
    asio::awaitable<Resultat<void>> recharger_fenetre(std::string) override { co_return echec("aucune fenêtre"); }

    void quitter(int code) override {
        code_ = code;
        g_main_loop_quit(boucle_);
    }
    void redemarrer() override { quitter(0); }

    int code() const { return code_; }

private:
    GMainLoop* boucle_;
    int code_ = 0;
};

struct Boucle {
    GMainLoop* boucle;
    AppHandleSansFenetre* app;
    PreparationHote* preparation;
};

gboolean sur_signal(gpointer donnees) {
    auto* b = static_cast<Boucle*>(donnees);
    b->preparation->sur_evenement(*b->app, EvenementRun::sortie_demandee);
    g_main_loop_quit(b->boucle);
    return G_SOURCE_REMOVE;
}

}  // namespace

Resultat<int> executer_application(PreparationHote preparation) {
    GMainLoop* boucle = g_main_loop_new(nullptr, FALSE);
    auto app = std::make_shared<AppHandleSansFenetre>(boucle);
    Boucle donnees{boucle, app.get(), &preparation};
    g_unix_signal_add(SIGINT, &sur_signal, &donnees);
    g_unix_signal_add(SIGTERM, &sur_signal, &donnees);
    sigset_t signaux;
    sigemptyset(&signaux);
    sigaddset(&signaux, SIGINT);
    sigaddset(&signaux, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &signaux, nullptr);
    if (preparation.configurer) {
        if (auto r = preparation.configurer(*app); !r) {
            g_main_loop_unref(boucle);
            return echec("étape de configuration : " + r.error());
        }
    }
    preparation.sur_evenement(*app, EvenementRun::pret);
    g_main_loop_run(boucle);
    g_main_loop_unref(boucle);
    return app->code();
}
