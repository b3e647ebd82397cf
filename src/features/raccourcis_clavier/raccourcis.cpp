#include "features/raccourcis_clavier/raccourcis.hpp"

#include <atomic>
#include <charconv>
#include <mutex>

#include <fmt/format.h>

#include "capture_clavier/moteur.hpp"
#include "capture_clavier/touches.hpp"
#include "hote/app_handle.hpp"
#include "lib/journal.hpp"

namespace raccourcis_clavier {

namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::raccourcis_clavier";

struct RaccourciResolu {
    std::string id;
    std::uint32_t code = 0;
    capture_clavier::Modificateurs modificateurs;
};

class SubscriberRaccourcis final : public capture_clavier::SubscriberClavier {
public:
    std::optional<std::vector<std::uint32_t>> codes_surveilles() override;
    void touche_changee(AppHandle& app, std::uint32_t code, bool avant, bool apres,
                        const capture_clavier::Modificateurs& modificateurs) override;

    // Once stopped, a poll cycle still under way does not fire any more.
    std::atomic<bool> retire{false};
};

struct Etat {
    std::mutex mutex_table;
    std::vector<RaccourciResolu> raccourcis_resolus;  // replaced whole, never edited
    std::mutex mutex_subscriber;
    std::shared_ptr<SubscriberRaccourcis> subscriber_actif;
};

Etat& etat() {
    static auto* e = new Etat;  // never destroyed: the poll thread may outlive the statics at exit
    return *e;
}

std::vector<RaccourciResolu> copie_table() {
    auto& e = etat();
    std::lock_guard verrou(e.mutex_table);
    return e.raccourcis_resolus;
}

std::optional<std::vector<std::uint32_t>> SubscriberRaccourcis::codes_surveilles() {
    std::vector<std::uint32_t> codes;
    for (const auto& r : copie_table()) codes.push_back(r.code);
    return codes;
}

void SubscriberRaccourcis::touche_changee(AppHandle& app, std::uint32_t code, bool avant, bool apres,
                                          const capture_clavier::Modificateurs& modificateurs) {
    // Once per press: holding the key (and its repeat) keeps its polled state down.
    if (avant || !apres) return;
    for (const auto& r : copie_table()) {
        if (r.code != code || r.modificateurs != modificateurs || retire.load()) continue;
        journal::info(cible, "[Raccourcis] Déclenché : {}", r.id);
        emettre(app, evenement_declenche, RaccourciDeclenche{r.id});
    }
}

// A number of a key name: one optional "+" then decimal digits and nothing else, within 32 bits.
std::optional<std::uint32_t> nombre(std::string_view texte) {
    if (texte.starts_with('+')) texte.remove_prefix(1);
    if (texte.empty()) return std::nullopt;
    std::uint32_t valeur = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
    return valeur;
}

}  // namespace

std::optional<std::uint32_t> code_vers_usage(std::string_view nom) {
    namespace u = capture_clavier::usage;
    if (nom.empty()) return std::nullopt;
    if (nom.starts_with("Key")) {
        const auto reste = nom.substr(3);
        if (reste.size() != 1 || reste[0] < 'A' || reste[0] > 'Z') return std::nullopt;
        return u::lettre_a + static_cast<std::uint32_t>(reste[0] - 'A');
    }
    if (nom.size() >= 5 && nom.starts_with("Digit")) {
        const auto n = nombre(nom.substr(5));
        if (!n || *n > 9) return std::nullopt;
        return *n == 0 ? u::chiffre_0 : u::chiffre_1 + *n - 1;
    }
    if (nom.size() >= 6 && nom.starts_with("Numpad")) {
        if (const auto n = nombre(nom.substr(6))) {
            if (*n > 9) return std::nullopt;
            return *n == 0 ? u::pave_0 : u::pave_1 + *n - 1;
        }
        for (std::string_view operation : {"Add", "Subtract", "Decimal", "Divide", "Multiply", "Enter"}) {
            if (nom.substr(6) == operation) return capture_clavier::touche_nommee(nom)->usage;
        }
        return std::nullopt;
    }
    if (nom.starts_with("F")) {
        const auto n = nombre(nom.substr(1));
        if (!n || *n < 1 || *n > 24) return std::nullopt;
        return *n <= 12 ? u::f1 + *n - 1 : u::f13 + *n - 13;
    }
    const auto* touche = capture_clavier::touche_nommee(nom);
    if (touche == nullptr || !touche->raccourci) return std::nullopt;
    return touche->usage;
}

Resultat<std::uint64_t> raccourcis_definir(std::vector<Raccourci> raccourcis) {
    std::vector<RaccourciResolu> table;
    for (auto& r : raccourcis) {
        const auto code = code_vers_usage(r.code);
        if (!code) {
            journal::attention(cible, "[Raccourcis] Code touche non reconnu, raccourci ignoré : {} → {}", r.code, r.id);
            continue;
        }
        table.push_back({std::move(r.id), *code, {r.ctrl, r.shift, r.alt, r.meta}});
    }
    const auto gardes = table.size();
    {
        auto& e = etat();
        std::lock_guard verrou(e.mutex_table);
        e.raccourcis_resolus = std::move(table);
    }
    journal::info(cible, "[Raccourcis] Table mise à jour : {} raccourci(s)", gardes);
    return gardes;
}

Resultat<void> raccourcis_demarrer(std::shared_ptr<AppHandle> app) {
    auto& e = etat();
    journal::info(cible, "[Raccourcis] raccourcis_demarrer appelée");
    {
        std::lock_guard verrou(e.mutex_subscriber);
        if (e.subscriber_actif) {
            journal::info(cible, "[Raccourcis] déjà actif — rien à faire");
            return {};
        }
    }
    auto subscriber = std::make_shared<SubscriberRaccourcis>();
    if (auto enregistre = capture_clavier::enregistrer_subscriber(std::move(app), subscriber); !enregistre) {
        return echec(std::move(enregistre.error()));
    }
    {
        std::lock_guard verrou(e.mutex_subscriber);
        e.subscriber_actif = std::move(subscriber);
    }
    journal::info(cible, "[Raccourcis] Subscriber enregistré auprès du moteur capture_clavier");
    return {};
}

Resultat<void> raccourcis_arreter() {
    auto& e = etat();
    std::shared_ptr<SubscriberRaccourcis> subscriber;
    {
        std::lock_guard verrou(e.mutex_subscriber);
        subscriber = std::move(e.subscriber_actif);
    }
    if (!subscriber) return {};
    subscriber->retire = true;
    (void)capture_clavier::desenregistrer_subscriber(subscriber);
    journal::info(cible, "[Raccourcis] Subscriber désenregistré du moteur capture_clavier");
    return {};
}

}  // namespace raccourcis_clavier

namespace {

Resultat<bool> modificateur(const Json& ligne, std::string_view cle, std::size_t rang) {
    const auto it = ligne.find(cle);
    if (it == ligne.end() || it->is_null()) return false;
    if (!it->is_boolean()) return echec(fmt::format("raccourci {} : `{}` booléen attendu, reçu {}", rang, cle, detail_arguments::apercu(*it)));
    return it->get<bool>();
}

Resultat<std::string> texte(const Json& ligne, std::string_view cle, std::size_t rang) {
    const auto it = ligne.find(cle);
    if (it == ligne.end()) return echec(fmt::format("raccourci {} : `{}` manquant", rang, cle));
    if (!it->is_string()) return echec(fmt::format("raccourci {} : `{}` texte attendu, reçu {}", rang, cle, detail_arguments::apercu(*it)));
    return it->get<std::string>();
}

}  // namespace

Resultat<std::vector<raccourcis_clavier::Raccourci>> DecodeurArgument<std::vector<raccourcis_clavier::Raccourci>>::decoder(
    const Json& valeur) {
    if (!valeur.is_array()) return echec("liste de raccourcis attendue, reçu " + detail_arguments::apercu(valeur));
    std::vector<raccourcis_clavier::Raccourci> raccourcis;
    for (std::size_t rang = 0; rang < valeur.size(); ++rang) {
        const Json& ligne = valeur[rang];
        if (!ligne.is_object()) return echec(fmt::format("raccourci {} : objet attendu, reçu {}", rang, detail_arguments::apercu(ligne)));
        auto id = texte(ligne, "id", rang);
        if (!id) return echec(std::move(id.error()));
        auto code = texte(ligne, "code", rang);
        if (!code) return echec(std::move(code.error()));
        raccourcis_clavier::Raccourci r{.id = std::move(*id), .code = std::move(*code)};
        for (auto [cle, champ] : {std::pair{"ctrl", &r.ctrl}, {"shift", &r.shift}, {"alt", &r.alt}, {"meta", &r.meta}}) {
            auto lu = modificateur(ligne, cle, rang);
            if (!lu) return echec(std::move(lu.error()));
            *champ = *lu;
        }
        raccourcis.push_back(std::move(r));
    }
    return raccourcis;
}
