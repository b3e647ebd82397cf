#pragma once
// AppHandle on the GTK host. Callable from any thread: each operation is queued on the GTK main loop and
// never waits for it; window operations resume the calling coroutine on its own executor. The handle
// outlives the host (features keep it): an operation that reaches the main loop after the host is gone
// finds it gone and answers so, instead of reaching freed memory.

#include <mutex>

#include "hote/app_handle.hpp"

namespace hote_gtk {
class HoteGtk;
}

class AppHandleGtk final : public AppHandle, public std::enable_shared_from_this<AppHandleGtk> {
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

    // Called by the host as it goes, on the main thread. The threads of the features (the speedrun engine,
    // the input capture) hold this handle until the process exit joins them, after the host is gone: what
    // they emit from then on is dropped instead of reaching a host that no longer exists, and window
    // operations still queued on the main loop answer "programme en cours de fermeture".
    void detacher_hote();

private:
    // On the main thread: the host, or null once it is gone.
    hote_gtk::HoteGtk* hote_sur_le_fil() const;
    template <class T>
    asio::awaitable<T> avec_hote(std::move_only_function<T(hote_gtk::HoteGtk&)> travail, T sans_hote);

    mutable std::mutex mutex_hote_;
    hote_gtk::HoteGtk* hote_;  // under `mutex_hote_`; cleared on the main thread only, by `detacher_hote`
    std::shared_ptr<Magasins> magasins_;
};

// The folders of the application, as every host resolves them.
Resultat<std::filesystem::path> dossier_application(DossierApp quel);
