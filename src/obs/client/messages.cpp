#include "obs/client/messages.hpp"

#include <algorithm>
#include <iterator>
#include <limits>

#include <fmt/format.h>
#include <sodium.h>

namespace obs {

namespace {

// ---- Describing values the way the messages name them ----

std::string flottant(double v) {
    std::string texte = fmt::format("{}", v);
    if (texte.find_first_of(".eEn") == std::string::npos) texte += ".0";
    return texte;
}

std::string decrire(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return fmt::format("boolean `{}`", v.get<bool>());
    case Json::value_t::number_unsigned: return fmt::format("integer `{}`", v.get<std::uint64_t>());
    case Json::value_t::number_integer: return fmt::format("integer `{}`", v.get<std::int64_t>());
    case Json::value_t::number_float: return fmt::format("floating point `{}`", flottant(v.get<double>()));
    case Json::value_t::string: return fmt::format("string {}", v.dump(-1, ' ', false, Json::error_handler_t::replace));
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "byte array";
    }
}

std::string type_invalide(std::string_view trouve, std::string_view attendu) {
    return fmt::format("invalid type: {}, expected {}", trouve, attendu);
}
std::string valeur_invalide(std::string_view trouve, std::string_view attendu) {
    return fmt::format("invalid value: {}, expected {}", trouve, attendu);
}
std::string champ_manquant(std::string_view cle) { return fmt::format("missing field `{}`", cle); }

Resultat<void> exiger_objet(const Json& v, std::string_view structure) {
    if (v.is_object()) return {};
    return echec(type_invalide(decrire(v), fmt::format("struct {}", structure)));
}

Resultat<std::string> lire_texte(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    return echec(type_invalide(decrire(v), "a string"));
}

Resultat<std::optional<std::string>> lire_texte_ou_null(const Json& v) {
    if (v.is_null()) return std::optional<std::string>{};
    auto texte = lire_texte(v);
    if (!texte) return echec(std::move(texte.error()));
    return std::optional<std::string>(std::move(*texte));
}

Resultat<bool> lire_booleen(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    return echec(type_invalide(decrire(v), "a boolean"));
}

template <class U>
Resultat<U> lire_non_signe(const Json& v, std::string_view nom_type) {
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n <= std::numeric_limits<U>::max()) return static_cast<U>(n);
        return echec(valeur_invalide(decrire(v), nom_type));
    }
    if (v.is_number_integer()) return echec(valeur_invalide(decrire(v), nom_type));
    return echec(type_invalide(decrire(v), nom_type));
}

// Runs `lire` on each member in the order of the object; the first failure ends the decoding.
template <class Lire>
Resultat<void> parcourir(const Json& objet, Lire&& lire) {
    for (const auto& [cle, valeur] : objet.items()) {
        auto r = lire(cle, valeur);
        if (!r) return r;
    }
    return {};
}

// Keeps the first error of a sequence of field reads.
#define QIV_LIRE(cible, expression)                       \
    do {                                                  \
        auto lu_ = (expression);                          \
        if (!lu_) return echec(std::move(lu_.error()));   \
        (cible) = std::move(*lu_);                        \
    } while (0)

Resultat<Authentification> decoder_authentification(const Json& v) {
    if (auto r = exiger_objet(v, "Authentification"); !r) return echec(std::move(r.error()));
    Authentification a;
    bool challenge = false, salt = false;
    auto r = parcourir(v, [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "challenge") { QIV_LIRE(a.challenge, lire_texte(valeur)); challenge = true; }
        else if (cle == "salt") { QIV_LIRE(a.salt, lire_texte(valeur)); salt = true; }
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    if (!challenge) return echec(champ_manquant("challenge"));
    if (!salt) return echec(champ_manquant("salt"));
    return a;
}

Resultat<StatutRequete> decoder_statut(const Json& v) {
    if (auto r = exiger_objet(v, "StatutRequete"); !r) return echec(std::move(r.error()));
    StatutRequete s;
    bool result = false;
    auto r = parcourir(v, [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "result") { QIV_LIRE(s.result, lire_booleen(valeur)); result = true; }
        else if (cle == "code") QIV_LIRE(s.code, lire_non_signe<std::uint32_t>(valeur, "u32"));
        else if (cle == "comment") QIV_LIRE(s.comment, lire_texte_ou_null(valeur));
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    if (!result) return echec(champ_manquant("result"));
    return s;
}

Resultat<SceneItem> decoder_scene_item(const Json& v) {
    if (auto r = exiger_objet(v, "SceneItem"); !r) return echec(std::move(r.error()));
    SceneItem s;
    bool nom = false;
    auto r = parcourir(v, [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "sceneName") { QIV_LIRE(s.sceneName, lire_texte(valeur)); nom = true; }
        else if (cle == "sceneIndex") QIV_LIRE(s.sceneIndex, lire_non_signe<std::uint32_t>(valeur, "u32"));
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
        std::stable_sort(membres.begin(), membres.end(), [](auto* a, auto* b) { return a->first < b->first; });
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

std::string base64(const unsigned char* octets, std::size_t taille) {
    std::string sortie(sodium_base64_encoded_len(taille, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(sortie.data(), sortie.size(), octets, taille, sodium_base64_VARIANT_ORIGINAL);
    sortie.resize(sortie.size() - 1);  // the terminating NUL
    return sortie;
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
    if (auto r = exiger_objet(v, "DonneesAuthentification"); !r) return echec(std::move(r.error()));
    DonneesAuthentification donnees;
    auto r = parcourir(v, [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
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
        if (cle == "requestType") { QIV_LIRE(reponse.requestType, lire_texte(valeur)); type = true; }
        else if (cle == "requestId") { QIV_LIRE(reponse.requestId, lire_texte(valeur)); id = true; }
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
        if (cle == "eventType") { QIV_LIRE(evenement.eventType, lire_texte(valeur)); type = true; }
        else if (cle == "eventData") evenement.eventData = std::move(valeur);
    }
    if (!type) return echec(champ_manquant("eventType"));
    return evenement;
}

Resultat<EvenementStreamState> decoder_stream_state(const Json& v) {
    if (auto r = exiger_objet(v, "EvenementStreamState"); !r) return echec(std::move(r.error()));
    EvenementStreamState e;
    auto r = parcourir(v, [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "outputActive") QIV_LIRE(e.outputActive, lire_booleen(valeur));
        else if (cle == "outputState") QIV_LIRE(e.outputState, lire_texte(valeur));
        else if (cle == "outputBytes") QIV_LIRE(e.outputBytes, lire_non_signe<std::uint64_t>(valeur, "u64"));
        else if (cle == "outputDuration") QIV_LIRE(e.outputDuration, lire_non_signe<std::uint64_t>(valeur, "u64"));
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    return e;
}

Resultat<EvenementRecordState> decoder_record_state(const Json& v) {
    if (auto r = exiger_objet(v, "EvenementRecordState"); !r) return echec(std::move(r.error()));
    EvenementRecordState e;
    auto r = parcourir(v, [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "outputActive") QIV_LIRE(e.outputActive, lire_booleen(valeur));
        else if (cle == "outputState") QIV_LIRE(e.outputState, lire_texte(valeur));
        else if (cle == "outputPath") {
            std::optional<std::string> chemin;
            QIV_LIRE(chemin, lire_texte_ou_null(valeur));
            e.outputPath = chemin.value_or("");
        } else if (cle == "outputBytes") QIV_LIRE(e.outputBytes, lire_non_signe<std::uint64_t>(valeur, "u64"));
        else if (cle == "outputDuration") QIV_LIRE(e.outputDuration, lire_non_signe<std::uint64_t>(valeur, "u64"));
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    return e;
}

Resultat<EvenementSceneChange> decoder_scene_change(const Json& v) {
    if (auto r = exiger_objet(v, "EvenementSceneChange"); !r) return echec(std::move(r.error()));
    EvenementSceneChange e;
    bool nom = false;
    auto r = parcourir(v, [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "sceneName") { QIV_LIRE(e.sceneName, lire_texte(valeur)); nom = true; }
        return {};
    });
    if (!r) return echec(std::move(r.error()));
    if (!nom) return echec(champ_manquant("sceneName"));
    return e;
}

Resultat<ReponseScenes> decoder_reponse_scenes(const Json& v) {
    if (auto r = exiger_objet(v, "ReponseScenes"); !r) return echec(std::move(r.error()));
    ReponseScenes reponse;
    bool courante = false, scenes = false;
    auto r = parcourir(v, [&](const std::string& cle, const Json& valeur) -> Resultat<void> {
        if (cle == "currentProgramSceneName") {
            QIV_LIRE(reponse.currentProgramSceneName, lire_texte(valeur));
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
    std::string secret = base64(empreinte, sizeof empreinte);

    crypto_hash_sha256_init(&etat);
    crypto_hash_sha256_update(&etat, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    crypto_hash_sha256_update(&etat, reinterpret_cast<const unsigned char*>(defi.data()), defi.size());
    crypto_hash_sha256_final(&etat, empreinte);
    std::string resultat = base64(empreinte, sizeof empreinte);

    sodium_memzero(secret.data(), secret.capacity());
    sodium_memzero(empreinte, sizeof empreinte);
    sodium_memzero(&etat, sizeof etat);
    return resultat;
}

}  // namespace obs
