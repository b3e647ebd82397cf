#pragma once
// The host as tests see it: events and window operations are recorded, folders point where told.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "hote/app_handle.hpp"

class AppHandleMemoire final : public AppHandle {
public:
    struct Evenement {
        std::string nom;
        Json charge;
    };

    explicit AppHandleMemoire(std::filesystem::path racine = {});

    void emettre(std::string_view evenement, const Json& charge) override;
    Resultat<std::filesystem::path> dossier(DossierApp quel) const override;
    asio::awaitable<bool> fenetre_existe(std::string label) override;
    asio::awaitable<Resultat<void>> ouvrir_fenetre(OptionsFenetre options) override;
    asio::awaitable<Resultat<void>> focaliser_fenetre(std::string label) override;
    asio::awaitable<Resultat<void>> fermer_fenetre(std::string label) override;
    asio::awaitable<Resultat<void>> recharger_fenetre(std::string label) override;
    asio::awaitable<Resultat<void>> dimensionner_fenetre(std::string label, int largeur, int hauteur) override;
    std::shared_ptr<Magasins> magasins() const override { return magasins_; }
    std::shared_ptr<Coffres> coffres() const override { return coffres_; }
    void quitter(int code) override;
    asio::awaitable<Resultat<void>> redemarrer() override;

    // From now on `quel` cannot be resolved, as when the system gives no such folder.
    void retirer_dossier(DossierApp quel);

    std::vector<Evenement> evenements() const;
    std::vector<Evenement> evenements(std::string_view nom) const;
    std::vector<Json> charges(std::string_view nom) const;  // the payloads of that event, in order
    std::size_t nombre(std::string_view nom, const Json& charge) const;
    std::map<std::string, OptionsFenetre> fenetres() const;
    std::vector<std::string> operations_fenetres() const;  // "ouvrir diffusion", "recharger diffusion"…
    std::optional<int> code_sortie() const;
    bool redemarrage_demande() const;
    // The next restart is refused with this reason.
    void refuser_redemarrage(std::string raison) { refus_redemarrage_ = std::move(raison); }

private:
    std::filesystem::path racine_;
    std::shared_ptr<Magasins> magasins_;
    std::shared_ptr<Coffres> coffres_;
    mutable std::mutex mutex_;
    std::set<DossierApp> dossiers_retires_;
    std::vector<Evenement> evenements_;
    std::map<std::string, OptionsFenetre> fenetres_;
    std::vector<std::string> operations_;
    std::optional<int> code_sortie_;
    bool redemarrage_ = false;
    std::optional<std::string> refus_redemarrage_;
};
