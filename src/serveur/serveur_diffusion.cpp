#include "serveur/serveur_diffusion.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

// The program keeps insertion order in its own JSON values; what the server stores and relays has its
// members sorted by key, whatever order the pusher used.
nlohmann::json trier(const Json& valeur) {
    switch (valeur.type()) {
        case Json::value_t::object: {
            nlohmann::json objet = nlohmann::json::object();
            for (const auto& [cle, membre] : valeur.items()) objet[cle] = trier(membre);
            return objet;
        }
        case Json::value_t::array: {
            nlohmann::json tableau = nlohmann::json::array();
            for (const auto& element : valeur) tableau.push_back(trier(element));
            return tableau;
        }
        case Json::value_t::string: return valeur.get_ref<const std::string&>();
        case Json::value_t::boolean: return valeur.get<bool>();
        case Json::value_t::number_integer: return valeur.get<std::int64_t>();
        case Json::value_t::number_unsigned: return valeur.get<std::uint64_t>();
        case Json::value_t::number_float: return valeur.get<double>();
        case Json::value_t::binary: return nlohmann::json::binary(valeur.get_binary());
        default: return nullptr;
    }
}

TexteDiffuse texte_partage(std::string texte) { return std::make_shared<const std::string>(std::move(texte)); }

const TexteDiffuse& texte_null() {
    static const TexteDiffuse null = texte_partage("null");
    return null;
}

std::string_view texte_de(const TexteDiffuse& t) { return t ? std::string_view(*t) : std::string_view("null"); }

}  // namespace

std::string serialiser_trie(const Json& valeur) {
    try {
        return trier(valeur).dump();
    } catch (const nlohmann::json::exception&) {
        return "{}";
    }
}

ServeurDiffusion::ServeurDiffusion(std::optional<std::filesystem::path> dossier_pages,
                                   std::filesystem::path dossier_medias)
    : dossier_pages_(std::move(dossier_pages)),
      dossier_medias_(std::move(dossier_medias)),
      snapshot_(texte_partage(R"({"cadreWidget":null,"fond":null,"version":0,"widgets":[]})")),
      overlays_(texte_null()),
      chat_(texte_null()) {}

ServeurDiffusion::~ServeurDiffusion() = default;

std::shared_ptr<ServeurDiffusion> ServeurDiffusion::nouveau(std::optional<std::filesystem::path> dossier_pages,
                                                            std::filesystem::path dossier_medias) {
    return std::make_shared<ServeurDiffusion>(std::move(dossier_pages), std::move(dossier_medias));
}

std::optional<std::uint16_t> ServeurDiffusion::port() const {
    std::lock_guard verrou(mutex_port_);
    return port_;
}

std::optional<std::string> ServeurDiffusion::url_medias() const {
    const auto p = port();
    if (!p) return std::nullopt;
    return fmt::format("http://127.0.0.1:{}/medias", *p);
}

std::string ServeurDiffusion::url_diffusion() const {
    const auto p = port();
    const std::string base = p ? fmt::format("http://127.0.0.1:{}", *p) : std::string();
    return fmt::format("{}/diffusion.html?role=diffusion&wsPort={}", base, p.value_or(0));
}

void ServeurDiffusion::stocker_et_publier(TexteDiffuse ServeurDiffusion::*champ, TexteDiffuse texte) {
    auto publie = texte;
    canal_etat_->publier_avec(std::move(publie), [&] { this->*champ = std::move(texte); });
}

void ServeurDiffusion::pousser_snapshot(const Json& valeur) {
    pousser_snapshot_texte(texte_partage(serialiser_trie(valeur)));
}

void ServeurDiffusion::pousser_snapshot_texte(TexteDiffuse texte) {
    stocker_et_publier(&ServeurDiffusion::snapshot_, std::move(texte));
}

void ServeurDiffusion::pousser_overlays(const Json& valeur) {
    stocker_et_publier(&ServeurDiffusion::overlays_, texte_partage(serialiser_trie(valeur)));
}

void ServeurDiffusion::pousser_chat(const Json& valeur) {
    stocker_et_publier(&ServeurDiffusion::chat_, texte_partage(serialiser_trie(valeur)));
}

void ServeurDiffusion::publier_etat(const Json& valeur) {
    canal_etat_->publier(texte_partage(serialiser_trie(valeur)));
}

TexteDiffuse ServeurDiffusion::snapshot() const {
    TexteDiffuse copie;
    canal_etat_->executer_verrouille([&] { copie = snapshot_; });
    return copie;
}

TexteDiffuse ServeurDiffusion::overlays() const {
    TexteDiffuse copie;
    canal_etat_->executer_verrouille([&] { copie = overlays_; });
    return copie;
}

TexteDiffuse ServeurDiffusion::chat() const {
    TexteDiffuse copie;
    canal_etat_->executer_verrouille([&] { copie = chat_; });
    return copie;
}

std::vector<TexteDiffuse> ServeurDiffusion::valeurs_stockees() const {
    std::vector<TexteDiffuse> valeurs{snapshot_};
    if (texte_de(overlays_) != "null") valeurs.push_back(overlays_);
    if (texte_de(chat_) != "null") valeurs.push_back(chat_);
    return valeurs;
}

ServeurDiffusion::AbonnementEtat ServeurDiffusion::abonner_etat(std::function<void()> reveil) {
    AbonnementEtat resultat;
    resultat.abonnement = canal_etat_->abonner(std::move(reveil), [&] { resultat.initiaux = valeurs_stockees(); });
    return resultat;
}

std::vector<TexteDiffuse> ServeurDiffusion::rattraper_etat(CanalDiffusion::Abonnement& abonnement) {
    std::vector<TexteDiffuse> valeurs;
    abonnement.rattraper([&] { valeurs = valeurs_stockees(); });
    return valeurs;
}

std::size_t ServeurDiffusion::connexions_ouvertes() const {
    std::lock_guard verrou(mutex_tache_);
    return connexions_ ? connexions_->nombre() : 0;
}

void ServeurDiffusion::arreter() {
    arret_.store(true);
    std::shared_ptr<TacheServeur> tache;
    {
        std::lock_guard verrou(mutex_tache_);
        tache = std::move(tache_);
        tache_.reset();
    }
    if (tache) tache->arreter();
    std::lock_guard verrou(mutex_port_);
    port_.reset();
}
