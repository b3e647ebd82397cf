#pragma once
// The vault plugin: the page's operations on encrypted vault files ("twitch.hold"). Each opened vault
// is kept in memory by path until the program ends; records go to the file only on "save". Vault paths
// must lie inside the application data folder; the key comes from the page's password and the salt kept
// beside the vault (read from where earlier versions kept it, `ancien_sel`, when it is not there yet).
// Blocking (key derivation, file I/O): callers run it off the GTK thread.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "hote/plugins/coffre.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

class Coffres {
public:
    Coffres(std::filesystem::path ancien_sel, std::filesystem::path dossier_autorise,
            coffre::ParametresDerivation parametres = {});

    // "initialize" {snapshotPath, password}, "load_client"/"create_client" {snapshotPath, client},
    // "get_store_record"/"remove_store_record" {snapshotPath, client, key} (→ the bytes or null),
    // "save_store_record" {snapshotPath, client, key, value: [bytes]}, "save" {snapshotPath}.
    Resultat<Json> executer(std::string_view operation, const Json& arguments);

    // The user data is being deleted: every open vault is forgotten (its records with it) and none may
    // be opened again, so that no page still holding the old tokens writes them back to a new file.
    void fermer_et_bloquer();
    // A new dashboard page starts from the files: vaults may be opened again.
    void debloquer();

    // The functions of the declared operations (hote/plugins/operations.hpp).
    struct Operations;

private:
    Resultat<std::filesystem::path> chemin_coffre(const std::string& chemin) const;
    // The open vault of a page path, and one of its clients; under the mutex.
    Resultat<coffre::Coffre*> ouvert(const std::string& chemin);
    Resultat<coffre::Client*> client_ouvert(const std::string& chemin, const std::string& nom_client);
    bool bloque();

    std::filesystem::path ancien_sel_;
    std::filesystem::path dossier_autorise_;
    coffre::ParametresDerivation parametres_;
    std::mutex mutex_;
    std::map<std::filesystem::path, coffre::Coffre> ouverts_;
    bool bloques_ = false;  // under mutex_
};
