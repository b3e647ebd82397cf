// The GTK host's handle outlives the host (the features' threads keep it until the process exit): a window
// operation that reaches the main loop once the host is gone answers that the program is closing, an
// event emitted then is dropped, and neither touches the host. (A window test by its links: the host
// brings the embedded page with it; it needs no display.)

#include <gtest/gtest.h>

#include <future>

#include <boost/asio/use_future.hpp>
#include <glib.h>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "hote/gtk/app_handle_gtk.hpp"
#include "hote/gtk/hote_gtk.hpp"
#include "lib/commandes/etats.hpp"
#include "lib/runtime.hpp"

using namespace std::chrono_literals;

namespace {

template <class T>
bool prete(std::future<T>& futur) {
    return futur.wait_for(0s) == std::future_status::ready;
}

}  // namespace

TEST(AppHandleGtk, OperationsArriveesApresLeDepartDeLHote) {
    aides::DossierTemporaire dossier;
    aides::VariableEnvironnement donnees("XDG_DATA_HOME", (dossier / "donnees").string());
    aides::VariableEnvironnement etat("XDG_STATE_HOME", (dossier / "etat").string());
    auto runtime = std::make_shared<Runtime>(1, 1);
    PreparationHote preparation{.runtime = runtime, .etats = std::make_shared<Etats>()};
    auto hote = std::make_unique<hote_gtk::HoteGtk>(preparation, false);
    std::shared_ptr<AppHandleGtk> app = hote->app();

    // Queued on the main loop, which does not turn before the host is gone.
    auto existe = asio::co_spawn(runtime->executeur(), app->fenetre_existe("main"), asio::use_future);
    auto ouverture = asio::co_spawn(runtime->executeur(),
                                    app->ouvrir_fenetre({.label = "diffusion", .titre = "QIV Diffusion", .url = "http://127.0.0.1:1/"}),
                                    asio::use_future);
    auto fermeture = asio::co_spawn(runtime->executeur(), app->fermer_fenetre("diffusion"), asio::use_future);
    app->quitter(0);
    hote.reset();
    app->emettre("essai:apres", Json(1));

    // The main loop turns until every operation has answered.
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            return prete(existe) && prete(ouverture) && prete(fermeture);
        },
        30s));
    EXPECT_FALSE(existe.get());
    EXPECT_EQ(ouverture.get(), Resultat<void>(echec("programme en cours de fermeture")));
    EXPECT_EQ(fermeture.get(), Resultat<void>(echec("programme en cours de fermeture")));
    EXPECT_EQ(app->coffres(), nullptr);
    runtime->arreter();
}
