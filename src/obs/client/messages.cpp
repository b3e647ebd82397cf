#include "obs/client/messages.hpp"

#include <algorithm>
#include <iterator>
#include <limits>

#include <fmt/format.h>
#include <sodium.h>

#include "lib/base64.hpp"
#include "obs/client/lecture_json.hpp"

namespace obs {

namespace {

using lecture::champ_manquant;
using lecture::decrire;
using lecture::exiger_objet;
using lecture::type_invalide;
using lecture::valeur_invalide;

// Keeps the first error of a sequence of field reads.
#define QIV_LIRE(cible, expression)                       \
    do {                                                  \
        auto lu_ = (expression);                          \
        if (!lu_) return echec(std::move(lu_.error()));   \
        (cible) = std::move(*lu_);                        \
    } while (0)

Resultat<Authentification> decoder_authentification(const Json& v) {
    Authentification a;
    bool challenge = false, salt = false;
    auto r = lecture::parcourir(v, "Authentification", [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "challenge") { QIV_LIRE(a.challenge, lecture::texte(valeur)); challenge = true; }
        else if (cle == "salt") { QIV_LIRE(a.salt, lecture::texte(valeur)); salt = true; }
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    if (!challenge) return echec(champ_manquant("challenge"));
    if (!salt) return echec(champ_manquant("salt"));
    return a;
}

Resultat<StatutRequete> decoder_statut(const Json& v) {
    StatutRequete s;
    bool result = false;
    auto r = lecture::parcourir(v, "StatutRequete", [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "result") { QIV_LIRE(s.result, lecture::booleen(valeur)); result = true; }
        else if (cle == "code") QIV_LIRE(s.code, lecture::non_signe<std::uint32_t>(valeur));
        else if (cle == "comment") QIV_LIRE(s.comment, lecture::texte_ou_null(valeur));
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    if (!result) return echec(champ_manquant("result"));
    return s;
}

Resultat<SceneItem> decoder_scene_item(const Json& v) {
    SceneItem s;
    bool nom = false;
    auto r = lecture::parcourir(v, "SceneItem", [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "sceneName") { QIV_LIRE(s.sceneName, lecture::texte(valeur)); nom = true; }
        else if (cle == "sceneIndex") QIV_LIRE(s.sceneIndex, lecture::non_signe<std::uint32_t>(valeur));
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    if (!nom) return echec(champ_manquant("sceneName"));
    return s;
}

// ---- The envelope reader: one pass over the text, building `d` and checking `op` on the way ----

// The input iterator that tells the reader's position: the number of characters consumed so far.
struct IterateurSuivi {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p = nullptr;
    const char** suivi = nullptr;

    reference operator*() const { return *p; }
    IterateurSuivi& operator++() {
        ++p;
        *suivi = p;
        return *this;
    }
    IterateurSuivi operator++(int) {
        auto copie = *this;
        ++*this;
        return copie;
    }
    bool operator==(const IterateurSuivi& autre) const { return p == autre.p; }
};

constexpr std::size_t profondeur_max = 128;

class LecteurEnveloppe {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    LecteurEnveloppe(std::string_view texte, const char* const* suivi) : texte_(texte), suivi_(suivi) {}

    bool null() { return valeur(Json(nullptr)); }
    bool boolean(bool v) { return valeur(Json(v)); }
    bool number_integer(number_integer_t v) { return valeur(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return valeur(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return valeur(Json(v)); }
    bool string(string_t& v) { return valeur(Json(std::move(v))); }
    bool binary(binary_t&) { return echouer("invalid type: byte array"); }

    bool start_object(std::size_t) { return ouvrir(Json::object()); }
    bool start_array(std::size_t) { return ouvrir(Json::array()); }
    bool end_object() { return fermer(); }
    bool end_array() { return fermer(); }

    bool key(string_t& cle) {
        if (profondeur_ == 1) {
            membre_ = Membre::autre;
            if (cle == "op") {
                if (op_) return echouer_ici("duplicate field `op`");
                membre_ = Membre::op;
            } else if (cle == "d") {
                if (d_vu_) return echouer_ici("duplicate field `d`");
                membre_ = Membre::d;
            }
            return true;
        }
        if (saut_) return true;
        cle_ = std::move(cle);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& dernier, const nlohmann::detail::exception& e) {
        if (erreur_) return false;
        if (termine_) {
            erreur_ = avec_position("trailing characters", position);
            return false;
        }
        const std::string_view message = e.what();
        std::string texte;
        (void)dernier;
        if (position > texte_.size()) {
            texte = genres_.empty() ? "EOF while parsing a value"
                    : genres_.back() == 'o' ? "EOF while parsing an object"
                                            : "EOF while parsing a list";
            position = texte_.size();
        } else if (message.find("expected ':'") != std::string_view::npos) texte = "expected `:`";
        else if (message.find("expected '}'") != std::string_view::npos) texte = "expected `,` or `}`";
        else if (message.find("expected ']'") != std::string_view::npos) texte = "expected `,` or `]`";
        else if (message.find("expected string literal") != std::string_view::npos) texte = "key must be a string";
        else texte = "expected value";
        erreur_ = avec_position(texte, position);
        return false;
    }

    Resultat<ReponseObs> resultat() {
        if (erreur_) return echec(std::move(*erreur_));
        return ReponseObs{*op_, std::move(d_)};
    }

private:
    enum class Membre { op, d, autre };

    std::string avec_position(std::string_view texte, std::size_t consomme) const {
        consomme = std::min(consomme, texte_.size());
        std::size_t ligne = 1, debut_ligne = 0;
        for (std::size_t i = 0; i < consomme; ++i) {
            if (texte_[i] == '\n') {
                ++ligne;
                debut_ligne = i + 1;
            }
        }
        return fmt::format("{} at line {} column {}", texte, ligne, consomme - debut_ligne);
    }
    std::size_t consomme() const { return static_cast<std::size_t>(*suivi_ - texte_.data()); }
    bool echouer_ici(std::string_view texte) {
        erreur_ = avec_position(texte, consomme());
        return false;
    }
    bool echouer(std::string texte) {
        erreur_ = std::move(texte);
        return false;
    }

    // A value at the envelope's level: the whole text must be an object.
    bool hors_objet(std::string_view trouve) { return echouer_ici(type_invalide(trouve, "struct ReponseObs")); }

    bool valeur_op(const Json& v) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() <= 255) {
            op_ = static_cast<std::uint8_t>(v.get<std::uint64_t>());
            return true;
        }
        // A number is known once the character after it has been read: the position is the number's end.
        const std::size_t fin = v.is_number() ? consomme() - 1 : consomme();
        if (v.is_number_integer() || v.is_number_unsigned()) {
            erreur_ = avec_position(valeur_invalide(decrire(v), "u8"), fin);
            return false;
        }
        erreur_ = avec_position(type_invalide(decrire(v), "u8"), fin);
        return false;
    }

    bool valeur(Json&& v) {
        if (profondeur_ == 0) return hors_objet(decrire(v));
        if (profondeur_ == 1) {
            if (membre_ == Membre::op) return valeur_op(v);
            if (membre_ == Membre::d) {
                d_ = std::move(v);
                d_vu_ = true;
            }
            return true;
        }
        if (saut_) return true;
        ranger(std::move(v));
        return true;
    }

    void ranger(Json&& v) {
        Json& parent = *pile_.back();
        if (parent.is_object()) parent[std::move(cle_)] = std::move(v);
        else parent.push_back(std::move(v));
    }

    bool ouvrir(Json&& conteneur) {
        genres_.push_back(conteneur.is_object() ? 'o' : 'a');
        if (profondeur_ == 0) {
            if (!conteneur.is_object()) return hors_objet("sequence");
            profondeur_ = 1;
            return true;
        }
        if (++profondeur_ >= profondeur_max) return echouer_ici("recursion limit exceeded");
        if (profondeur_ == 2) {
            if (membre_ == Membre::op) return echouer_ici(type_invalide(conteneur.is_object() ? "map" : "sequence", "u8"));
            saut_ = membre_ != Membre::d;
            if (saut_) return true;
            d_ = std::move(conteneur);
            d_vu_ = true;
            pile_.push_back(&d_);
            return true;
        }
        if (saut_) return true;
        Json& parent = *pile_.back();
        Json* enfant = nullptr;
        if (parent.is_object()) enfant = &(parent[std::move(cle_)] = std::move(conteneur));
        else {
            parent.push_back(std::move(conteneur));
            enfant = &parent.back();
        }
        pile_.push_back(enfant);
        return true;
    }

    bool fermer() {
        if (!genres_.empty()) genres_.pop_back();
        if (profondeur_ == 1) {
            profondeur_ = 0;
            if (!op_) return echouer_ici(champ_manquant("op"));
            if (!d_vu_) return echouer_ici(champ_manquant("d"));
            termine_ = true;
            return true;
        }
        if (!saut_) pile_.pop_back();
        if (--profondeur_ == 1) saut_ = false;
        return true;
    }

    std::string_view texte_;
    const char* const* suivi_;
    std::size_t profondeur_ = 0;
    bool termine_ = false;
    bool saut_ = false;  // inside a member other than `op` and `d`: parsed and dropped
    Membre membre_ = Membre::autre;
    std::optional<std::uint8_t> op_;
    bool d_vu_ = false;
    Json d_;
    std::vector<Json*> pile_;
    std::vector<char> genres_;  // 'o' or 'a' for each container open, the envelope included
    std::string cle_;
    std::optional<std::string> erreur_;
};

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
    const char* suivi = texte.data();
    LecteurEnveloppe lecteur(texte, &suivi);
    IterateurSuivi debut{texte.data(), &suivi};
    IterateurSuivi fin{texte.data() + texte.size(), &suivi};
    Json::sax_parse(debut, fin, &lecteur, nlohmann::detail::input_format_t::json, true);
    return lecteur.resultat();
}

Resultat<DonneesAuthentification> decoder_donnees_authentification(const Json& v) {
    DonneesAuthentification donnees;
    auto r = lecture::parcourir(v, "DonneesAuthentification", [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle != "authentication") return {};
        if (valeur.is_null()) {
            donnees.authentication.reset();
            return {};
        }
        QIV_LIRE(donnees.authentication, decoder_authentification(valeur));
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    return donnees;
}

Resultat<DonneesReponseRequete> decoder_reponse_requete(Json&& v) {
    if (auto r = exiger_objet(v, "DonneesReponseRequete"); !r) return echec(std::move(r.error()));
    DonneesReponseRequete reponse;
    bool type = false, id = false, statut = false;
    for (auto& [cle, valeur] : v.items()) {
        if (cle == "requestType") { QIV_LIRE(reponse.requestType, lecture::texte(valeur)); type = true; }
        else if (cle == "requestId") { QIV_LIRE(reponse.requestId, lecture::texte(valeur)); id = true; }
        else if (cle == "requestStatus") { QIV_LIRE(reponse.requestStatus, decoder_statut(valeur)); statut = true; }
        else if (cle == "responseData") reponse.responseData = std::move(valeur);
    }
    if (!type) return echec(champ_manquant("requestType"));
    if (!id) return echec(champ_manquant("requestId"));
    if (!statut) return echec(champ_manquant("requestStatus"));
    return reponse;
}

Resultat<DonneesEvenement> decoder_evenement(Json&& v) {
    if (auto r = exiger_objet(v, "DonneesEvenement"); !r) return echec(std::move(r.error()));
    DonneesEvenement evenement;
    bool type = false;
    for (auto& [cle, valeur] : v.items()) {
        if (cle == "eventType") { QIV_LIRE(evenement.eventType, lecture::texte(valeur)); type = true; }
        else if (cle == "eventData") evenement.eventData = std::move(valeur);
    }
    if (!type) return echec(champ_manquant("eventType"));
    return evenement;
}

Resultat<EvenementStreamState> decoder_stream_state(const Json& v) {
    EvenementStreamState e;
    auto r = lecture::parcourir(v, "EvenementStreamState", [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "outputActive") QIV_LIRE(e.outputActive, lecture::booleen(valeur));
        else if (cle == "outputState") QIV_LIRE(e.outputState, lecture::texte(valeur));
        else if (cle == "outputBytes") QIV_LIRE(e.outputBytes, lecture::non_signe<std::uint64_t>(valeur));
        else if (cle == "outputDuration") QIV_LIRE(e.outputDuration, lecture::non_signe<std::uint64_t>(valeur));
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    return e;
}

Resultat<EvenementRecordState> decoder_record_state(const Json& v) {
    EvenementRecordState e;
    auto r = lecture::parcourir(v, "EvenementRecordState", [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "outputActive") QIV_LIRE(e.outputActive, lecture::booleen(valeur));
        else if (cle == "outputState") QIV_LIRE(e.outputState, lecture::texte(valeur));
        else if (cle == "outputPath") {
            std::optional<std::string> chemin;
            QIV_LIRE(chemin, lecture::texte_ou_null(valeur));
            e.outputPath = chemin.value_or("");
        } else if (cle == "outputBytes") QIV_LIRE(e.outputBytes, lecture::non_signe<std::uint64_t>(valeur));
        else if (cle == "outputDuration") QIV_LIRE(e.outputDuration, lecture::non_signe<std::uint64_t>(valeur));
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    return e;
}

Resultat<EvenementSceneChange> decoder_scene_change(const Json& v) {
    EvenementSceneChange e;
    bool nom = false;
    auto r = lecture::parcourir(v, "EvenementSceneChange", [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "sceneName") { QIV_LIRE(e.sceneName, lecture::texte(valeur)); nom = true; }
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    if (!nom) return echec(champ_manquant("sceneName"));
    return e;
}

Resultat<ReponseScenes> decoder_reponse_scenes(const Json& v) {
    ReponseScenes reponse;
    bool courante = false, scenes = false;
    auto r = lecture::parcourir(v, "ReponseScenes", [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "currentProgramSceneName") {
            QIV_LIRE(reponse.currentProgramSceneName, lecture::texte(valeur));
            courante = true;
        } else if (cle == "scenes") {
            if (!valeur.is_array()) return echec(type_invalide(decrire(valeur), "a sequence"));
            reponse.scenes.clear();
            for (const auto& element : valeur) {
                auto scene = decoder_scene_item(element);
                if (!scene) return echec(std::move(scene.error()));
                reponse.scenes.push_back(std::move(*scene));
            }
            scenes = true;
        }
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    if (!courante) return echec(champ_manquant("currentProgramSceneName"));
    if (!scenes) return echec(champ_manquant("scenes"));
    return reponse;
}

#undef QIV_LIRE

std::string ecrire_trie(const Json& valeur) {
    std::string sortie;
    ecrire_trie_dans(valeur, sortie);
    return sortie;
}

Resultat<std::string> texte_requete(std::string_view type, std::string_view id, const Json& donnees) {
    try {
        std::string texte = R"({"op":6,"d":{)";
        if (!donnees.is_null()) {
            texte += R"("requestData":)";
            if (donnees.is_object() && donnees.empty()) texte += "{}";
            else ecrire_trie_dans(donnees, texte);
            texte += ',';
        }
        texte += R"("requestId":)";
        ajouter_texte_json(texte, id);
        texte += R"(,"requestType":)";
        ajouter_texte_json(texte, type);
        texte += "}}";
        return texte;
    } catch (const Json::exception& e) {
        return echec(fmt::format("Sérialisation requête : {}", e.what()));
    }
}

std::string texte_identify(std::optional<std::string_view> authentification) {
    std::string texte = R"({"d":{)";
    if (authentification) {
        texte += R"("authentication":)";
        ajouter_texte_json(texte, *authentification);
        texte += ',';
    }
    texte += R"("eventSubscriptions":65535,"rpcVersion":1},"op":1})";
    return texte;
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
