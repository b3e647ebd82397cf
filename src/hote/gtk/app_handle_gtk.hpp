#pragma once
// AppHandle on the GTK host. Callable from any thread: each operation is queued on the GTK main loop and
// never waits for it; window operations resume the calling coroutine on its own executor.

#include <mutex>

#include "hote/app_handle.hpp"

namespace hote_gtk {
class HoteGtk;
}

class AppHandleGtk final : public AppHandle {
public:
    AppHandleGtk(hote_gtk::HoteGtk& hote, std::shared_ptr<Magasins> magasins);

    void emettre(std::string_view evenement, const Json& charge) override;
    Resultat<std::filesystem::path> dossier(DossierApp quel) const override;
    asio::awaitable<bool> fenetre_existe(std::string label) override;
    asio::awaitable<Resultat<void>> ouvrir_fenetre(OptionsFenetre options) override;
    asio::awaitable<Resultat<void>> focaliser_fenetre(std::string label) override;
    asio::awaitable<Resultat<void>> fermer_fenetre(std::string label) override;
    asio::awaitable<Resultat<void>> recharger_fenetre(std::string label) override;
    asio::awaitable<Resultat<void>> dimensionner_fenetre(std::string label, int largeur, int hauteur) override;
    std::shared_ptr<Magasins> magasins() const override { return magasins_; }
    std::shared_ptr<Coffres> coffres() const override;
    void quitter(int code) override;
    asio::awaitable<Resultat<void>> redemarrer() override;

    // Called by the host as it goes. The threads of the features (the speedrun engine, the input capture)
    // hold this handle until the process exit joins them, after the host is gone: what they emit from then
    // on is dropped instead of reaching a host that no longer exists.
    void detacher_hote();

private:
    hote_gtk::HoteGtk& hote_;  // outlives every call that reaches the main loop (it ends with the loop)
    mutable std::mutex mutex_hote_;
    bool hote_present_ = true;  // under `mutex_hote_`
    std::shared_ptr<Magasins> magasins_;
};

// The folders of the application, as every host resolves them.
Resultat<std::filesystem::path> dossier_application(DossierApp quel);
