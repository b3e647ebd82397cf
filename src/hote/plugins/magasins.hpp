#pragma once
// The settings stores of the page ("qiv-config.dat"): JSON key-value files, one in-memory copy per path
// shared by every caller, saved only when asked. A save replaces the file atomically, so a crash or a
// kill never leaves a torn file; a file that is a symbolic link keeps its link, its target is replaced.
// Paths are relative to the application data folder.
//
// A file that cannot be used (not JSON, not an object, deeper than `profondeur_json_max`, larger than
// `taille_max_magasin`, unreadable) is never read as empty and never written over: it is moved aside
// beside itself, kept, logged, and the store opens empty so that saves work; every load of that path
// then answers where the file went, for the page to tell the streamer. When it cannot even be moved,
// the failure is kept and answered to every later load without reading the file again.
//
// Thread-safe; file work blocks, so callers run it off the GTK thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "hote/plugins/operations.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

inline constexpr std::uint64_t taille_max_magasin = 64ull << 20;

class Magasins {
public:
    explicit Magasins(std::filesystem::path dossier_base);

    // Runs one store operation of the page ("load", "get", "set", "save"…) with its JSON arguments, as
    // the operation declares them ({path, key?, value?}); answers its JSON value or an error text. "load" answers null, or
    // {misDeCote, raison} when the file was unusable and moved aside (the new path, and why).
    Resultat<Json> executer(std::string_view operation, const Json& arguments);

    // Empties the open copy of `chemin`, writes it, and forgets it, so a later load reads the file anew.
    // False when that path is not open (nothing is done).
    bool vider_et_fermer(std::string_view chemin);

    // From now on every save is refused: once the user data is deleted, no store may write it back
    // before the program restarts.
    void bloquer_sauvegardes() { sauvegardes_bloquees_ = true; }
    void debloquer_sauvegardes() { sauvegardes_bloquees_ = false; }
    // A new dashboard page starts from the files. After a reset it replaces the page that saw the
    // deletion: what that page set since is forgotten with every open copy, and saves work again.
    void repartir_des_fichiers();

    // The absolute file of a page path; refused when it leaves the data folder.
    Resultat<std::filesystem::path> resoudre(std::string_view chemin) const;

    // The functions of the declared operations (hote/plugins/operations.hpp).
    struct Operations;

private:
    struct Magasin {
        std::filesystem::path fichier;
        Json valeurs = Json::object();
        std::optional<plugins::FichierMisDeCote> mis_de_cote;  // what "load" answers
        bool sauvegarde_echouee = false;  // the last save failed (logged once per run of failures)
    };

    Resultat<std::optional<plugins::FichierMisDeCote>> charger(const std::filesystem::path& fichier);
    // The open copy of a page path, under the mutex.
    Resultat<Magasin*> ouvert(std::string_view chemin);
    Resultat<void> sauvegarder(Magasin& magasin);
    static Resultat<Json> lire(const std::filesystem::path& fichier);

    std::filesystem::path dossier_base_;
    std::mutex mutex_;  // held across a file write: saves of one path never interleave
    std::map<std::filesystem::path, Magasin> ouverts_;
    std::map<std::filesystem::path, std::string> echecs_;  // loads that failed, answered again as they were
    std::atomic<bool> sauvegardes_bloquees_{false};
};
