#include "features/speedrun/commands/commandes.hpp"

#include <fmt/format.h>

#include "features/speedrun/asl/lss/parser_lss.hpp"
#include "features/speedrun/contrat.hpp"
#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/utf8.hpp"
#include "plateforme/fichier_atomique.hpp"

namespace speedrun {
namespace {

// Split files keep the history of every attempt; the largest seen are a few megabytes.
constexpr std::uint64_t taille_max_lss = 64ull << 20;

// Runs `envoi` under the slot's lock, creating the engine first when there is none.
template <class Envoi>
auto avec_moteur(SlotMoteur& slot, std::shared_ptr<AppHandle> app, Envoi envoi)
    -> decltype(envoi(std::declval<PoigneeMoteurAsl&>())) {
    std::lock_guard verrou(slot.mutex);
    if (!slot.poignee) {
        auto cree = creer_moteur(std::move(app));
        if (!cree) return echec(fmt::format("Démarrage du moteur impossible: {}", cree.error()));
        slot.poignee.emplace(std::move(*cree));
    }
    return envoi(*slot.poignee);
}

Resultat<void> envoyer(PoigneeMoteurAsl& poignee, CommandeMoteur commande) {
    if (auto envoye = poignee.emetteur.envoyer(std::move(commande)); !envoye) {
        return echec(fmt::format("Channel: {}", envoye.error()));
    }
    return {};
}

Resultat<std::vector<ReglageAsl>> speedrun_charger_asl(std::shared_ptr<AppHandle> app, std::string path) {
    return charger_asl(slot_moteur(), std::move(app), std::move(path));
}
Resultat<void> speedrun_demarrer(std::shared_ptr<AppHandle> app, std::int32_t total, bool start, bool split,
                                 bool reset) {
    return demarrer(slot_moteur(), std::move(app), total, start, split, reset);
}
Resultat<void> speedrun_arreter(std::shared_ptr<AppHandle> app) { return arreter(slot_moteur(), std::move(app)); }
Resultat<void> speedrun_maj_settings(std::shared_ptr<AppHandle> app, bool start, bool split, bool reset) {
    return maj_settings(slot_moteur(), std::move(app), start, split, reset);
}
Resultat<void> speedrun_action_manuelle(std::shared_ptr<AppHandle> app, std::string action) {
    return action_manuelle(slot_moteur(), std::move(app), action);
}
Resultat<bool> speedrun_est_actif() { return est_actif(slot_moteur()); }

}  // namespace

namespace {

// At exit: a script under way is interrupted, then the engine is told to end and its thread joined.
void arreter_moteur_processus() {
    demander_arret_moteurs();
    auto& slot = slot_moteur();
    std::lock_guard verrou(slot.mutex);
    slot.poignee.reset();
}

}  // namespace

SlotMoteur& slot_moteur() {
    // Never destroyed: the exit handler stops its engine while the statics it uses still exist.
    static auto* slot = [] {
        auto* s = new SlotMoteur;
        joindre_a_la_sortie(&arreter_moteur_processus);
        return s;
    }();
    return *slot;
}

Resultat<std::vector<ReglageAsl>> charger_asl(SlotMoteur& slot, std::shared_ptr<AppHandle> app, std::string path,
                                              std::chrono::milliseconds delai) {
    return avec_moteur(slot, std::move(app), [&](PoigneeMoteurAsl& poignee) -> Resultat<std::vector<ReglageAsl>> {
        auto [reponse, attente] = canal<ReponseChargement>();
        auto accord = std::make_shared<AccordChargement>();
        if (auto envoye = envoyer(poignee, ChargerScript{std::move(reponse), std::move(path), accord}); !envoye) {
            return echec(std::move(envoye.error()));
        }
        Reception etat = Reception::delai;
        auto recue = attente.attendre_jusqu_a(HorlogeStable::now() + delai, &etat);
        // Past the deadline the load is given up, unless the engine has already taken it on: its answer
        // is then waited for, so that the page is never told of a failure while the new script runs. Only
        // the startup block is left by then, which the engine stops at its own bound, far below this one.
        if (!recue && etat == Reception::delai && !accord->abandonner()) {
            recue = attente.attendre_jusqu_a(HorlogeStable::now() + delai_chargement, &etat);
        }
        if (etat == Reception::ferme) return echec(fmt::format("Channel recv: {}", texte_reception_fermee));
        if (!recue) {
            return echec(fmt::format("Chargement ASL: délai de {} s dépassé",
                                     std::chrono::duration_cast<std::chrono::seconds>(delai).count()));
        }
        if (!*recue) return echec(std::move(recue->error()));
        return std::move(**recue);
    });
}

Resultat<void> demarrer(SlotMoteur& slot, std::shared_ptr<AppHandle> app, std::int32_t total_splits, bool start,
                        bool split, bool reset) {
    return avec_moteur(slot, std::move(app), [&](PoigneeMoteurAsl& poignee) {
        return envoyer(poignee, Demarrer{total_splits, start, split, reset});
    });
}

Resultat<void> arreter(SlotMoteur& slot, std::shared_ptr<AppHandle> app) {
    return avec_moteur(slot, std::move(app), [](PoigneeMoteurAsl& poignee) { return envoyer(poignee, Arreter{}); });
}

Resultat<void> maj_settings(SlotMoteur& slot, std::shared_ptr<AppHandle> app, bool start, bool split, bool reset) {
    return avec_moteur(slot, std::move(app), [&](PoigneeMoteurAsl& poignee) {
        return envoyer(poignee, MajSettings{start, split, reset});
    });
}

Resultat<void> action_manuelle(SlotMoteur& slot, std::shared_ptr<AppHandle> app, const std::string& action) {
    const auto code = action_depuis_texte(action);
    if (!code) return echec(fmt::format("Action manuelle inconnue: {}", action));
    return avec_moteur(slot, std::move(app), [&](PoigneeMoteurAsl& poignee) {
        return envoyer(poignee, CommandeAction{*code});
    });
}

Resultat<bool> est_actif(SlotMoteur& slot) {
    std::lock_guard verrou(slot.mutex);
    return slot.poignee.has_value();
}

Resultat<RunLss> speedrun_charger_lss(std::string path) {
    auto texte = plateforme::lire_fichier_borne(path, taille_max_lss);
    if (!texte) return echec(fmt::format("Lecture fichier .lss: {}", texte.error()));
    if (!utf8_valide(*texte)) return echec("Lecture fichier .lss: contenu qui n'est pas de l'UTF-8 valide");
    auto run = parser_lss(*texte);
    if (!run) return echec(fmt::format("LSS: {}", run.error()));
    return noms_utf8_valides(std::move(*run));
}

void enregistrer_commandes(Registre& registre) {
    registre.fil_principal<Commandes, "speedrun_charger_asl">(&speedrun_charger_asl);
    registre.fil_principal<Commandes, "speedrun_charger_lss">(&speedrun_charger_lss);
    registre.fil_principal<Commandes, "speedrun_demarrer">(&speedrun_demarrer);
    registre.fil_principal<Commandes, "speedrun_arreter">(&speedrun_arreter);
    registre.fil_principal<Commandes, "speedrun_maj_settings">(&speedrun_maj_settings);
    registre.fil_principal<Commandes, "speedrun_action_manuelle">(&speedrun_action_manuelle);
    registre.fil_principal<Commandes, "speedrun_est_actif">(&speedrun_est_actif);
}

}  // namespace speedrun
