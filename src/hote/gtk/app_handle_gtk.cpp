#include "hote/gtk/app_handle_gtk.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/executor_work_guard.hpp>

#include "hote/gtk/hote_gtk.hpp"
#include "hote/plugins/coffres.hpp"
#include "lib/contrat/verification.hpp"
#include "plateforme/dossiers.hpp"

namespace {

using hote_gtk::sur_fil_principal;

// Runs `travail` on the GTK main loop and resumes the calling coroutine on its executor with the result.
// Callers name the function and the awaitable before `co_await`: no temporary with a destructor may live
// inside a co_await expression (g++ 12 destroyed such temporaries twice and crashed the host).
template <class T>
asio::awaitable<T> sur_principal(std::move_only_function<T()> travail) {
    co_return co_await asio::async_initiate<const asio::use_awaitable_t<>, void(T)>(
        [](auto gestionnaire, std::move_only_function<T()> f) {
            auto garde = asio::make_work_guard(asio::get_associated_executor(gestionnaire));
            sur_fil_principal([g = std::move(gestionnaire), garde = std::move(garde), f = std::move(f)]() mutable {
                T resultat = f();
                auto executeur = garde.get_executor();
                asio::post(executeur, [g = std::move(g), r = std::move(resultat), garde = std::move(garde)]() mutable {
                    std::move(g)(std::move(r));
                });
            });
        },
        asio::use_awaitable, std::move(travail));
}


}  // namespace

Resultat<std::filesystem::path> dossier_application(DossierApp quel) {
    if (quel == DossierApp::ressources) {
        if (auto d = plateforme::dossier_executable()) return *d;
        return echec("dossier de l'exécutable introuvable (/proc/self/exe illisible)");
    }
    const auto base = quel == DossierApp::donnees ? plateforme::base_donnees_app() : plateforme::base_donnees_locales();
    if (!base) return echec("ni XDG_DATA_HOME/XDG_STATE_HOME ni HOME ne sont définis");
    return *base / plateforme::identifiant_app;
}

namespace {
constexpr std::string_view texte_sans_hote = "programme en cours de fermeture";
}  // namespace

AppHandleGtk::AppHandleGtk(hote_gtk::HoteGtk& hote, std::shared_ptr<Magasins> magasins)
    : hote_(&hote), magasins_(std::move(magasins)) {}

void AppHandleGtk::emettre(std::string_view evenement, const Json& charge) {
    if (contrat::verification_active()) contrat::verifier_evenement(evenement, charge);
    // Serialised here so the caller's value is never shared with the main thread.
    auto json = json_compact(charge);
    std::lock_guard verrou(mutex_hote_);
    if (hote_) hote_->livrer_evenement(evenement, std::move(json));
}

void AppHandleGtk::detacher_hote() {
    std::lock_guard verrou(mutex_hote_);
    hote_ = nullptr;
}

hote_gtk::HoteGtk* AppHandleGtk::hote_sur_le_fil() const {
    // Only the main thread clears it: what this returns stays valid for the rest of the caller's turn of the
    // main loop, without the lock held (the work may emit, which takes it).
    std::lock_guard verrou(mutex_hote_);
    return hote_;
}

// The handle is kept alive by the queued work itself; the host is looked for when the work runs.
template <class T>
asio::awaitable<T> AppHandleGtk::avec_hote(std::move_only_function<T(hote_gtk::HoteGtk&)> travail, T sans_hote) {
    std::move_only_function<T()> sur_le_fil = [moi = shared_from_this(), travail = std::move(travail),
                                               sans_hote = std::move(sans_hote)]() mutable -> T {
        auto* hote = moi->hote_sur_le_fil();
        return hote ? travail(*hote) : std::move(sans_hote);
    };
    auto operation = sur_principal<T>(std::move(sur_le_fil));
    co_return co_await std::move(operation);
}

Resultat<std::filesystem::path> AppHandleGtk::dossier(DossierApp quel) const { return dossier_application(quel); }

std::shared_ptr<Coffres> AppHandleGtk::coffres() const {
    std::lock_guard verrou(mutex_hote_);
    return hote_ ? hote_->preparation().etats->obtenir<Coffres>() : nullptr;
}

asio::awaitable<bool> AppHandleGtk::fenetre_existe(std::string label) {
    auto operation = avec_hote<bool>([label](hote_gtk::HoteGtk& hote) { return hote.fenetre(label) != nullptr; }, false);
    co_return co_await std::move(operation);
}

asio::awaitable<Resultat<void>> AppHandleGtk::ouvrir_fenetre(OptionsFenetre options) {
    auto operation = avec_hote<Resultat<void>>(
        [options](hote_gtk::HoteGtk& hote) { return hote.ouvrir_fenetre_externe(options); }, echec(std::string(texte_sans_hote)));
    co_return co_await std::move(operation);
}

asio::awaitable<Resultat<void>> AppHandleGtk::focaliser_fenetre(std::string label) {
    auto operation = avec_hote<Resultat<void>>(
        [label](hote_gtk::HoteGtk& hote) -> Resultat<void> {
            auto* f = hote.fenetre(label);
            if (!f) return echec("fenêtre introuvable : " + label);
            gtk_window_present(GTK_WINDOW(f->fenetre));
            return {};
        },
        echec(std::string(texte_sans_hote)));
    co_return co_await std::move(operation);
}

asio::awaitable<Resultat<void>> AppHandleGtk::fermer_fenetre(std::string label) {
    auto operation = avec_hote<Resultat<void>>(
        [label](hote_gtk::HoteGtk& hote) -> Resultat<void> {
            if (!hote.fenetre(label)) return echec("fenêtre introuvable : " + label);
            hote.fermer_fenetre(label);
            return {};
        },
        echec(std::string(texte_sans_hote)));
    co_return co_await std::move(operation);
}

asio::awaitable<Resultat<void>> AppHandleGtk::recharger_fenetre(std::string label) {
    auto operation = avec_hote<Resultat<void>>(
        [label](hote_gtk::HoteGtk& hote) -> Resultat<void> {
            auto* f = hote.fenetre(label);
            if (!f) return echec("fenêtre introuvable : " + label);
            webkit_web_view_evaluate_javascript(f->vue, "location.reload();", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
            return {};
        },
        echec(std::string(texte_sans_hote)));
    co_return co_await std::move(operation);
}

asio::awaitable<Resultat<void>> AppHandleGtk::dimensionner_fenetre(std::string label, int largeur, int hauteur) {
    auto operation = avec_hote<Resultat<void>>(
        [label, largeur, hauteur](hote_gtk::HoteGtk& hote) -> Resultat<void> {
            auto* f = hote.fenetre(label);
            if (!f) return echec("fenêtre introuvable : " + label);
            gtk_window_resize(GTK_WINDOW(f->fenetre), largeur, hauteur);
            return {};
        },
        echec(std::string(texte_sans_hote)));
    co_return co_await std::move(operation);
}

void AppHandleGtk::quitter(int code) {
    sur_fil_principal([moi = shared_from_this(), code] {
        if (auto* hote = moi->hote_sur_le_fil()) hote->demander_sortie(code);
    });
}

asio::awaitable<Resultat<void>> AppHandleGtk::redemarrer() {
    auto operation = avec_hote<Resultat<void>>([](hote_gtk::HoteGtk& hote) { return hote.redemarrer(); },
                                               echec(std::string(texte_sans_hote)));
    co_return co_await std::move(operation);
}
