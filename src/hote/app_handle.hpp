#pragma once
// What the host gives the core: events to the page, the application's windows and folders, exit and
// restart. Commands receive it as `AppHandle&`; the GTK host implements it, tests use `AppHandleMemoire`
// (tests/aides).
// Every operation may be called from any thread and never blocks on the GTK main loop: events are
// posted to it, window operations complete asynchronously on the caller's executor.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/contrat/ecriture.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "lib/commandes/etats.hpp"

class Coffres;
class Magasins;

enum class DossierApp {
    donnees,          // application data: settings file, vault, "medias"
    donnees_locales,  // local data: log, version marker, web view data, salt
    ressources,       // the resource folder: where the installed page files lie
};

struct OptionsFenetre {
    std::string label;  // "diffusion"
    std::string titre;
    std::string url;    // an external address (http://127.0.0.1:…), never one of our own pages
    int largeur = 1280;
    int hauteur = 720;
    // Shown without taking the focus and below the program's other windows: a window opened for OBS to
    // capture, not for the streamer to look at.
    bool arriere_plan = false;
};

class AppHandle {
public:
    virtual ~AppHandle() = default;

    // Delivers a named event with its JSON payload to every window's page. Never waits.
    virtual void emettre(std::string_view evenement, const Json& charge) = 0;

    virtual Resultat<std::filesystem::path> dossier(DossierApp quel) const = 0;

    // Window operations run on the GTK main loop; the coroutine resumes once it has answered.
    virtual asio::awaitable<bool> fenetre_existe(std::string label) = 0;
    virtual asio::awaitable<Resultat<void>> ouvrir_fenetre(OptionsFenetre options) = 0;
    virtual asio::awaitable<Resultat<void>> focaliser_fenetre(std::string label) = 0;
    virtual asio::awaitable<Resultat<void>> fermer_fenetre(std::string label) = 0;
    virtual asio::awaitable<Resultat<void>> recharger_fenetre(std::string label) = 0;
    // The inner size of an open window; its focus and place in the stack are left as they are.
    virtual asio::awaitable<Resultat<void>> dimensionner_fenetre(std::string label, int largeur, int hauteur) = 0;

    // The settings stores the page has open (the store plugin's state).
    virtual std::shared_ptr<Magasins> magasins() const = 0;
    // The vaults the page has open (the vault plugin's state).
    virtual std::shared_ptr<Coffres> coffres() const = 0;

    // Asks the host to leave its event loop with this code (the exit handler runs first).
    virtual void quitter(int code) = 0;
    // Runs the program again, with the same arguments, in place of this one and without the exit
    // clean-up: the process goes on under whatever started it (its session bus, keyring, display). The
    // coroutine resumes only when that is impossible, with the reason; the program then runs on.
    virtual asio::awaitable<Resultat<void>> redemarrer() = 0;
};

// Task commands name it `app` in their error texts, main-thread commands `appHandle`.
template <>
struct RoleEtat<AppHandle> {
    static constexpr std::string_view cle = "app";
    static constexpr std::string_view cle_fil_principal = "appHandle";
};

// Sends a declared event with its payload written from its record: the only way features reach the page
// with an event, so each name and payload shape is the one the contract declares.
template <class Charge>
void emettre(AppHandle& app, const contrat::Evenement<Charge>& evenement, const Charge& charge) {
    app.emettre(evenement.nom, contrat::json_de(charge));
}
