#include "obs/client/messages.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>
#include <sodium.h>

#include "lib/base64.hpp"
#include "lib/lecture_json.hpp"

namespace obs {

namespace {

using namespace lecture_json;

// The records of the protocol. OBS writes objects: an array in their place is a mismatch.
constexpr Champ champs_enveloppe[] = {{"op", Genre::u8}, {"d", Genre::valeur}};
constexpr Schema enveloppe{"ReponseObs", champs_enveloppe, Forme::objet};

constexpr Champ champs_authentification[] = {{"challenge"}, {"salt"}};
constexpr Schema authentification{"Authentification", champs_authentification, Forme::objet};

constexpr Champ champs_donnees_authentification[] = {
    {"authentication", Genre::enregistrement, Presence::nul_ou_absent, &authentification}};
constexpr Schema donnees_authentification{"DonneesAuthentification", champs_donnees_authentification, Forme::objet};

constexpr Champ champs_statut[] = {
    {"result", Genre::booleen}, {"code", Genre::u32, Presence::facultative}, {"comment", Genre::texte, Presence::nul_ou_absent}};
constexpr Schema statut_requete{"StatutRequete", champs_statut, Forme::objet};

constexpr Champ champs_reponse_requete[] = {{"requestType"},
                                            {"requestId"},
                                            {"requestStatus", Genre::enregistrement, Presence::requise, &statut_requete},
                                            {"responseData", Genre::valeur, Presence::facultative}};
constexpr Schema reponse_requete{"DonneesReponseRequete", champs_reponse_requete, Forme::objet};

// The same reply read straight from the frame's text, its data kept as text.
constexpr Champ champs_reponse_requete_texte[] = {
    {"requestType"},
    {"requestId"},
    {"requestStatus", Genre::enregistrement, Presence::requise, &statut_requete},
    {"responseData", Genre::texte_json, Presence::facultative}};
constexpr Schema reponse_requete_texte{"DonneesReponseRequete", champs_reponse_requete_texte, Forme::objet};
constexpr Champ champs_enveloppe_reponse[] = {{"op", Genre::u8},
                                              {"d", Genre::enregistrement, Presence::requise, &reponse_requete_texte}};
constexpr Schema enveloppe_reponse{"ReponseObs", champs_enveloppe_reponse, Forme::objet};

constexpr Champ champs_evenement[] = {{"eventType"}, {"eventData", Genre::valeur, Presence::facultative}};
constexpr Schema evenement{"DonneesEvenement", champs_evenement, Forme::objet};

constexpr Champ champs_stream_state[] = {{"outputActive", Genre::booleen, Presence::facultative},
                                         {"outputState", Genre::texte, Presence::facultative},
                                         {"outputBytes", Genre::u64, Presence::facultative},
                                         {"outputDuration", Genre::u64, Presence::facultative}};
constexpr Schema stream_state{"EvenementStreamState", champs_stream_state, Forme::objet};

constexpr Champ champs_record_state[] = {{"outputActive", Genre::booleen, Presence::facultative},
                                         {"outputState", Genre::texte, Presence::facultative},
                                         {"outputPath", Genre::texte, Presence::nul_ou_absent},
                                         {"outputBytes", Genre::u64, Presence::facultative},
                                         {"outputDuration", Genre::u64, Presence::facultative}};
constexpr Schema record_state{"EvenementRecordState", champs_record_state, Forme::objet};

constexpr Champ champs_scene_change[] = {{"sceneName"}};
constexpr Schema scene_change{"EvenementSceneChange", champs_scene_change, Forme::objet};

constexpr Champ champs_scene_item[] = {{"sceneName"}, {"sceneIndex", Genre::u32, Presence::facultative}};
constexpr Schema scene_item{"SceneItem", champs_scene_item, Forme::objet};

constexpr Champ champs_scenes[] = {{"currentProgramSceneName"}, {"scenes", Genre::liste, Presence::requise, &scene_item}};
constexpr Schema scenes{"ReponseScenes", champs_scenes, Forme::objet};

void ajouter_texte_json(std::string& sortie, std::string_view texte) {
    sortie += Json(std::string(texte)).dump();
}

void ecrire_trie_dans(const Json& v, std::string& sortie) {
    if (v.is_object()) {
        std::vector<const std::pair<const std::string, Json>*> membres;
        membres.reserve(v.size());
        for (const auto& membre : v.get_ref<const Json::object_t&>()) membres.push_back(&membre);
        // An object's keys are unique, so a plain sort gives the one order.
        std::sort(membres.begin(), membres.end(), [](auto* a, auto* b) { return a->first < b->first; });
        sortie += '{';
        bool premier = true;
        for (const auto* membre : membres) {
            if (!premier) sortie += ',';
            premier = false;
            ajouter_texte_json(sortie, membre->first);
            sortie += ':';
            ecrire_trie_dans(membre->second, sortie);
        }
        sortie += '}';
    } else if (v.is_array()) {
        sortie += '[';
        bool premier = true;
        for (const auto& element : v) {
            if (!premier) sortie += ',';
            premier = false;
            ecrire_trie_dans(element, sortie);
        }
        sortie += ']';
    } else {
        sortie += v.dump();
    }
}

}  // namespace

Resultat<ReponseObs> lire_enveloppe(std::string_view texte) {
    auto lu = lecture_json::lire_enregistrement_texte(texte, enveloppe, lecture_json::CleRepetee::refusee);
    if (!lu) return echec(std::move(lu.error()));
    return ReponseObs{prendre<std::uint8_t>(*lu, "op"), prendre<Json>(*lu, "d")};
}

Resultat<DonneesAuthentification> decoder_donnees_authentification(const Json& v) {
    auto lu = lecture_json::lire_enregistrement(v, donnees_authentification);
    if (!lu) return echec(std::move(lu.error()));
    DonneesAuthentification donnees;
    if (auto a = lu->find("authentication"); a != lu->end()) {
        donnees.authentication = Authentification{prendre<std::string>(*a, "challenge"), prendre<std::string>(*a, "salt")};
    }
    return donnees;
}

Resultat<DonneesReponseRequete> decoder_reponse_requete(Json&& v) {
    auto lu = lecture_json::lire_enregistrement(std::move(v), reponse_requete);
    if (!lu) return echec(std::move(lu.error()));
    Json& statut = (*lu)["requestStatus"];
    return DonneesReponseRequete{
        .requestType = prendre<std::string>(*lu, "requestType"),
        .requestId = prendre<std::string>(*lu, "requestId"),
        .requestStatus = {.result = prendre<bool>(statut, "result"),
                          .code = prendre<std::uint32_t>(statut, "code"),
                          .comment = prendre<std::optional<std::string>>(statut, "comment")},
        .responseData = prendre<Json>(*lu, "responseData"),
    };
}

std::optional<DonneesReponseRequete> lire_reponse_requete(std::string_view texte) {
    auto lu = lecture_json::lire_enregistrement_texte(texte, enveloppe_reponse, lecture_json::CleRepetee::refusee);
    if (!lu || prendre<std::uint8_t>(*lu, "op") != op_request_response) return std::nullopt;
    Json& d = (*lu)["d"];
    Json& statut = d["requestStatus"];
    return DonneesReponseRequete{
        .requestType = prendre<std::string>(d, "requestType"),
        .requestId = prendre<std::string>(d, "requestId"),
        .requestStatus = {.result = prendre<bool>(statut, "result"),
                          .code = prendre<std::uint32_t>(statut, "code"),
                          .comment = prendre<std::optional<std::string>>(statut, "comment")},
        .responseData = DonneesDifferees::depuis_texte(prendre<std::string>(d, "responseData")),
    };
}

Resultat<DonneesEvenement> decoder_evenement(Json&& v) {
    auto lu = lecture_json::lire_enregistrement(std::move(v), evenement);
    if (!lu) return echec(std::move(lu.error()));
    return DonneesEvenement{prendre<std::string>(*lu, "eventType"), prendre<Json>(*lu, "eventData")};
}

Resultat<EvenementStreamState> decoder_stream_state(const Json& v) {
    auto lu = lecture_json::lire_enregistrement(v, stream_state);
    if (!lu) return echec(std::move(lu.error()));
    return EvenementStreamState{prendre<bool>(*lu, "outputActive"), prendre<std::string>(*lu, "outputState"),
                                prendre<std::uint64_t>(*lu, "outputBytes"), prendre<std::uint64_t>(*lu, "outputDuration")};
}

Resultat<EvenementRecordState> decoder_record_state(const Json& v) {
    auto lu = lecture_json::lire_enregistrement(v, record_state);
    if (!lu) return echec(std::move(lu.error()));
    return EvenementRecordState{prendre<bool>(*lu, "outputActive"), prendre<std::string>(*lu, "outputState"),
                                prendre<std::string>(*lu, "outputPath"), prendre<std::uint64_t>(*lu, "outputBytes"),
                                prendre<std::uint64_t>(*lu, "outputDuration")};
}

Resultat<EvenementSceneChange> decoder_scene_change(const Json& v) {
    auto lu = lecture_json::lire_enregistrement(v, scene_change);
    if (!lu) return echec(std::move(lu.error()));
    return EvenementSceneChange{prendre<std::string>(*lu, "sceneName")};
}

Resultat<ReponseScenes> decoder_reponse_scenes(const Json& v) {
    auto lu = lecture_json::lire_enregistrement(v, scenes);
    if (!lu) return echec(std::move(lu.error()));
    ReponseScenes reponse;
    reponse.currentProgramSceneName = prendre<std::string>(*lu, "currentProgramSceneName");
    for (auto& scene : (*lu)["scenes"]) {
        reponse.scenes.push_back({prendre<std::string>(scene, "sceneName"), prendre<std::uint32_t>(scene, "sceneIndex")});
    }
    return reponse;
}

std::string ecrire_trie(const Json& valeur) {
    std::string sortie;
    ecrire_trie_dans(valeur, sortie);
    return sortie;
}

// `{"op":6,"d":{"requestData":…,` as far as the id's key: the data is the only part that can fail.
Resultat<std::string> debut_requete(const Json& donnees) {
    try {
        std::string texte = R"({"op":6,"d":{)";
        if (!donnees.is_null()) {
            texte += R"("requestData":)";
            if (donnees.is_object() && donnees.empty()) texte += "{}";
            else ecrire_trie_dans(donnees, texte);
            texte += ',';
        }
        texte += R"("requestId":)";
        return texte;
    } catch (const Json::exception& e) {
        return echec(fmt::format("Sérialisation requête : {}", e.what()));
    }
}

// `,"requestType":…}}` after the id.
Resultat<std::string> fin_requete(std::string_view type) {
    try {
        std::string texte = R"(,"requestType":)";
        ajouter_texte_json(texte, type);
        texte += "}}";
        return texte;
    } catch (const Json::exception& e) {
        return echec(fmt::format("Sérialisation requête : {}", e.what()));
    }
}

Resultat<std::string> texte_requete(std::string_view type, std::string_view id, const Json& donnees) {
    auto texte = debut_requete(donnees);
    if (!texte) return texte;
    auto fin = fin_requete(type);
    if (!fin) return fin;
    try {
        ajouter_texte_json(*texte, id);
    } catch (const Json::exception& e) {
        return echec(fmt::format("Sérialisation requête : {}", e.what()));
    }
    *texte += *fin;
    return texte;
}

Resultat<TexteRequete> texte_requete_sans_numero(std::string_view type, const Json& donnees) {
    auto debut = debut_requete(donnees);
    if (!debut) return echec(std::move(debut.error()));
    auto fin = fin_requete(type);
    if (!fin) return echec(std::move(fin.error()));
    TexteRequete texte{std::move(*debut), std::move(*fin)};
    texte.debut += R"("qiv-)";
    texte.fin.insert(0, 1, '"');
    return texte;
}

std::string texte_identify(std::optional<std::string_view> authentification) {
    std::string texte = R"({"d":{)";
    if (authentification) {
        texte += R"("authentication":)";
        ajouter_texte_json(texte, *authentification);
        texte += ',';
    }
    texte += fmt::format(R"("eventSubscriptions":65535,"rpcVersion":{}}},"op":1}})", version_rpc);
    return texte;
}

std::optional<std::uint32_t> lire_version_rpc(const Json& d, std::string_view cle) {
    if (!d.is_object()) return std::nullopt;
    const auto valeur = d.find(cle);
    if (valeur == d.end() || !valeur->is_number_unsigned()) return std::nullopt;
    const auto version = valeur->get<std::uint64_t>();
    if (version > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(version);
}

std::string calculer_authentification(std::string_view mot_de_passe, std::string_view sel, std::string_view defi) {
    unsigned char empreinte[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_state etat;
    crypto_hash_sha256_init(&etat);
    crypto_hash_sha256_update(&etat, reinterpret_cast<const unsigned char*>(mot_de_passe.data()), mot_de_passe.size());
    crypto_hash_sha256_update(&etat, reinterpret_cast<const unsigned char*>(sel.data()), sel.size());
    crypto_hash_sha256_final(&etat, empreinte);
    std::string secret = encoder_base64(empreinte);

    crypto_hash_sha256_init(&etat);
    crypto_hash_sha256_update(&etat, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    crypto_hash_sha256_update(&etat, reinterpret_cast<const unsigned char*>(defi.data()), defi.size());
    crypto_hash_sha256_final(&etat, empreinte);
    std::string resultat = encoder_base64(empreinte);

    sodium_memzero(secret.data(), secret.capacity());
    sodium_memzero(empreinte, sizeof empreinte);
    sodium_memzero(&etat, sizeof etat);
    return resultat;
}

}  // namespace obs

DonneesDifferees DonneesDifferees::depuis_texte(std::string texte) {
    DonneesDifferees donnees;
    if (texte.empty()) donnees.valeur_ = Json();
    else donnees.texte_ = std::move(texte);
    return donnees;
}

const Json& DonneesDifferees::valeur() const {
    if (!valeur_) {
        // Checked when the reply was read: it parses.
        auto lu = lecture_json::lire_valeur_texte(texte_);
        valeur_ = lu ? std::move(*lu) : Json();
        std::string().swap(texte_);
    }
    return *valeur_;
}

Json& DonneesDifferees::valeur() { return const_cast<Json&>(std::as_const(*this).valeur()); }
