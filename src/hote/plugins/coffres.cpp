#include "hote/plugins/coffres.hpp"

#include "hote/plugins/arguments.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view texte_bloque = "Coffre indisponible : les données ont été réinitialisées, redémarrage en attente";

Json vers_json(const coffre::OctetsSecrets& octets) {
    Json tableau = Json::array();
    for (const unsigned char o : octets) tableau.push_back(o);
    return tableau;
}

Resultat<coffre::OctetsSecrets> depuis_json(const Json& arguments) {
    const auto it = arguments.find("value");
    if (it == arguments.end() || !it->is_array()) return echec("argument `value` manquant");
    coffre::OctetsSecrets octets;
    octets.reserve(it->size());
    for (const auto& v : *it) {
        if (!v.is_number_unsigned() || v.get<unsigned>() > 255) return echec("argument `value` : octets attendus");
        octets.push_back(static_cast<unsigned char>(v.get<unsigned>()));
    }
    return octets;
}

}  // namespace

Coffres::Coffres(fs::path ancien_sel, fs::path dossier_autorise, coffre::ParametresDerivation parametres)
    : ancien_sel_(std::move(ancien_sel)), dossier_autorise_(std::move(dossier_autorise)), parametres_(parametres) {}

void Coffres::fermer_et_bloquer() {
    std::lock_guard verrou(mutex_);
    bloques_ = true;
    ouverts_.clear();
}

void Coffres::debloquer() {
    std::lock_guard verrou(mutex_);
    bloques_ = false;
}

bool Coffres::bloque() {
    std::lock_guard verrou(mutex_);
    return bloques_;
}

Resultat<fs::path> Coffres::chemin_coffre(const Json& arguments) const {
    auto chemin = plugins::texte_argument(arguments, "snapshotPath");
    if (!chemin) return echec(chemin.error());
    const fs::path normal = fs::path(*chemin).lexically_normal();
    const fs::path relatif = normal.lexically_relative(dossier_autorise_.lexically_normal());
    if (!normal.is_absolute() || relatif.empty() || *relatif.begin() == ".." || *relatif.begin() == ".") {
        return echec("Chemin de coffre refusé : " + *chemin);
    }
    return normal;
}

Resultat<Json> Coffres::executer(std::string_view operation, const Json& arguments) {
    auto chemin = chemin_coffre(arguments);
    if (!chemin) return echec(chemin.error());

    if (operation == "initialize") {
        auto mot_de_passe = plugins::texte_argument(arguments, "password");
        if (!mot_de_passe) return echec(mot_de_passe.error());
        if (bloque()) return echec(std::string(texte_bloque));
        auto sel = coffre::sel_du_coffre(*chemin, ancien_sel_);
        if (!sel) return echec(sel.error());
        auto ouvert = coffre::Coffre::ouvrir(*chemin, *mot_de_passe, *sel, parametres_);
        plateforme::effacer_texte(*mot_de_passe);
        if (!ouvert) return echec(ouvert.error());
        std::lock_guard verrou(mutex_);
        // The deletion may have come during the key derivation: this copy holds nothing to keep.
        if (bloques_) return echec(std::string(texte_bloque));
        ouverts_.insert_or_assign(*chemin, std::move(*ouvert));
        return Json(nullptr);
    }

    std::lock_guard verrou(mutex_);
    const auto it = ouverts_.find(*chemin);
    if (it == ouverts_.end()) return echec("Coffre non initialisé : " + chemin->string());
    coffre::Coffre& ouvert = it->second;

    if (operation == "save") {
        if (auto r = ouvert.enregistrer(*chemin); !r) return echec(r.error());
        return Json(nullptr);
    }
    auto nom_client = plugins::texte_argument(arguments, "client");
    if (!nom_client) return echec(nom_client.error());
    if (operation == "load_client") {
        if (!ouvert.a_client(*nom_client)) return echec("Client introuvable dans le coffre : " + *nom_client);
        return Json(nullptr);
    }
    if (operation == "create_client") {
        ouvert.client(*nom_client);
        return Json(nullptr);
    }
    coffre::Client* client = ouvert.trouver_client(*nom_client);
    if (client == nullptr) return echec("Client introuvable dans le coffre : " + *nom_client);
    auto cle = plugins::texte_argument(arguments, "key");
    if (!cle) return echec(cle.error());
    const auto enregistrement = client->find(*cle);
    if (operation == "get_store_record") {
        return enregistrement == client->end() ? Json(nullptr) : vers_json(enregistrement->second);
    }
    if (operation == "remove_store_record") {
        if (enregistrement == client->end()) return Json(nullptr);
        Json ancien = vers_json(enregistrement->second);
        client->erase(enregistrement);
        return ancien;
    }
    if (operation == "save_store_record") {
        auto valeur = depuis_json(arguments);
        if (!valeur) return echec(valeur.error());
        (*client)[*cle] = std::move(*valeur);
        return Json(nullptr);
    }
    return echec("Opération de coffre non prise en charge : " + std::string(operation));
}
